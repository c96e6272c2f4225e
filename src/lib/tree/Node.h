#pragma once

#include <iostream>
#include <list>
#include <string>
#include <typeinfo>

#include <boost/shared_ptr.hpp>

#include "lib/tree/BaseNode.h"

namespace tree {

/**
 * A tree node holding one shared datum T (a device of the body model). T must be
 * polymorphic and give its name with getName(). Nodes are made only by create().
 */
template <class T, class Policy>
class Node : public BaseNode<Node<T, Policy>, Policy> {
public:
    using Ptr = boost::shared_ptr<Node>;
    using NodeList = std::list<Ptr>;

    static Ptr create(const boost::shared_ptr<T>& data) {
        Ptr node(new Node(data));
        node->setSelf(node);
        return node;
    }

    const boost::shared_ptr<T>& data() const { return mData; }
    const std::string& getName() const { return mData->getName(); }

    /**
     * Resolves a "/"-separated path of names from this node: a leading "/" starts at the
     * root, "../" climbs to the parent, and every other part picks the first child of that
     * exact name. Empty when the path leads nowhere; an empty remainder ends at the node
     * reached so far.
     */
    Ptr findByPath(std::string path) const {
        Ptr current = this->self();
        if (!path.empty() && path[0] == '/') {
            current = current ? current->root() : Ptr();
            path.erase(0, 1);
        }
        std::string::size_type slash;
        while (current && (slash = path.find('/')) != std::string::npos) {
            const std::string part = path.substr(0, slash);
            current = part == ".." ? current->parent() : current->findChild(part);
            path.erase(0, slash + 1);
        }
        if (current && !path.empty())
            current = current->findChild(path);
        return current;
    }

    /**
     * Appends the children whose datum is an X; with descend set, also the matching
     * grandchildren, each right after its parent's place. The list is not cleared.
     */
    template <class X>
    void listChildren(NodeList& out, bool descend) const {
        for (const Ptr& child : this->children()) {
            if (boost::dynamic_pointer_cast<X>(child->mData))
                out.push_back(child);
            if (descend)
                child->template listChildren<X>(out, false);
        }
    }

    /** The one child whose datum is an X: the first one, with a warning when there are several. */
    template <class X>
    Ptr getTheOneChild(bool descend) const {
        NodeList found;
        listChildren<X>(found, descend);
        if (found.empty())
            return Ptr();
        if (found.size() > 1)
            std::cerr << "getTheOneChild " << getName() << " has " << found.size() << ' ' << typeid(X).name()
                      << std::endl;
        return found.front();
    }

private:
    explicit Node(const boost::shared_ptr<T>& data) : mData(data) {}

    Ptr findChild(const std::string& name) const {
        for (const Ptr& child : this->children())
            if (child->getName() == name)
                return child;
        return Ptr();
    }

    boost::shared_ptr<T> mData;
};

}  // namespace tree
