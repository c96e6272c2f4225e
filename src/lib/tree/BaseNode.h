#pragma once

#include <list>

#include <boost/shared_ptr.hpp>
#include <boost/weak_ptr.hpp>

namespace tree {

/** Policy tag: each node holds a list of its children (the device tree). */
struct LIST_TREE {};
/** Policy tag: each node links its first child and its next sister (the bone skeleton). */
struct BINARY_TREE {};

/**
 * The links of one tree node; D is the class that derives from it. Nodes are owned through
 * boost::shared_ptr; links towards the root and to the node itself are weak, so a tree never
 * owns itself. Built at start-up, then only read.
 */
template <class D, class Policy>
class BaseNode;

template <class D>
class BaseNode<D, LIST_TREE> {
public:
    using Ptr = boost::shared_ptr<D>;
    using ChildList = std::list<Ptr>;

    /** The root of this node's tree; the node itself when it has no live parent. */
    Ptr root() const {
        if (Ptr parent = mParent.lock())
            return parent->root();
        return mSelf.lock();
    }

    /** Appends a child and makes this node its parent. */
    void addChild(const Ptr& child) {
        mChildren.push_back(child);
        child->mParent = mSelf;
    }

    const ChildList& children() const { return mChildren; }
    /** The parent, empty for a root or when it has gone. */
    Ptr parent() const { return mParent.lock(); }

protected:
    BaseNode() = default;
    ~BaseNode() = default;

    void setSelf(const Ptr& self) { mSelf = self; }
    Ptr self() const { return mSelf.lock(); }

private:
    ChildList mChildren;
    boost::weak_ptr<D> mParent;
    boost::weak_ptr<D> mSelf;
};

template <class D>
class BaseNode<D, BINARY_TREE> {
public:
    using Ptr = boost::shared_ptr<D>;

    /**
     * Appends a node at the end of this node's sister chain, with this node's mother.
     * False for an empty pointer.
     */
    bool addSister(const Ptr& sister) {
        if (!sister)
            return false;
        BaseNode* last = this;
        while (last->mSister)
            last = last->mSister.get();
        last->mSister = sister;
        sister->mMother = last->mMother;
        return true;
    }

    /** Adds a child after the existing children; an empty pointer is ignored. */
    void addChild(const Ptr& child) {
        if (!child)
            return;
        if (!mChild) {
            mChild = child;
            child->mMother = mSelf;
        } else {
            mChild->addSister(child);
        }
    }

    const Ptr& sister() const { return mSister; }
    const Ptr& child() const { return mChild; }
    /** The node whose children this node belongs to; empty for the root. */
    Ptr mother() const { return mMother.lock(); }

protected:
    BaseNode() = default;
    ~BaseNode() = default;

    void setSelf(const Ptr& self) { mSelf = self; }
    Ptr self() const { return mSelf.lock(); }

private:
    Ptr mSister;
    Ptr mChild;
    boost::weak_ptr<D> mMother;
    boost::weak_ptr<D> mSelf;
};

}  // namespace tree
