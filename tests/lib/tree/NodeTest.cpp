#include "lib/tree/Node.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

namespace {

// Small stand-ins for the body model's devices.
struct Item {
    explicit Item(std::string name) : mName(std::move(name)) {}
    virtual ~Item() = default;
    const std::string& getName() const { return mName; }
    std::string mName;
};
struct Frame : Item {
    using Item::Item;
};
struct Solid : Item {
    using Item::Item;
};

using ItemNode = tree::Node<Item, tree::LIST_TREE>;
using NodePtr = ItemNode::Ptr;

// The item is created as X but stored as an Item pointer, so its concrete type can be found again
// only by a run-time type check. That is what the typed searches below are tried on.
template <class X>
NodePtr make(const std::string& name) {
    return ItemNode::create(boost::make_shared<X>(name));
}

// Keeps the order of the list, so comparing the result checks the order of the nodes as well as
// their presence.
std::vector<std::string> names(const ItemNode::NodeList& list) {
    std::vector<std::string> out;
    for (const auto& n : list)
        out.push_back(n->getName());
    return out;
}

// root
// +- a (Frame)
// |  +- b (Frame)
// |  +- c (Frame)
// |     +- d (Frame)
// +- twin (Solid)  first
// +- twin (Solid)  second
struct SmallTreeTest : ::testing::Test {
    NodePtr root = make<Item>("root");
    NodePtr a = make<Frame>("a");
    NodePtr b = make<Frame>("b");
    NodePtr c = make<Frame>("c");
    NodePtr d = make<Frame>("d");
    NodePtr twin1 = make<Solid>("twin");
    NodePtr twin2 = make<Solid>("twin");
    // The order of the addChild calls matters: twin1 has to go in before twin2, since the tests
    // expect the first added to win.
    SmallTreeTest() {
        root->addChild(a);
        a->addChild(b);
        a->addChild(c);
        c->addChild(d);
        root->addChild(twin1);
        root->addChild(twin2);
    }
};

}  // namespace

TEST_F(SmallTreeTest, FindByPathCases) {
    struct Case {
        NodePtr from;
        std::string path;
        NodePtr expected;
    };
    const Case cases[] = {
        {c, "", c},               // empty path: the node itself
        {d, "/", root},           // "/" alone: the root, from however deep
        {c, "..", nullptr},       // ".." without "/" is an ordinary name
        {c, "../b", b},           // climbs to the parent
        {root, "twin", twin1},    // two children of one name: the first added
        {root, "x/b", nullptr},   // first part names no child
        {root, "a//b", nullptr},  // an empty part names no child
        {d, "/a/c/d", d},         // absolute path from deep inside
        {root, "a/", a},          // final "/" returns the child of that name
        {root, "a/c/d", d},
        {root, "../a", nullptr},  // ".." at the root leads nowhere
    };
    // For "/a/c/d" from d the search restarts at the root and goes a, c, d. For "../b" from c it
    // steps up to a and then down to b.
    for (const Case& tc : cases) {
        EXPECT_EQ(tc.from->findByPath(tc.path), tc.expected) << tc.path;
    }
}

// With the flag true, a matches and its children b and c follow it. The Frame d lies one level
// deeper and is left out, and the twins are skipped as Solids.
TEST_F(SmallTreeTest, ListChildrenDescendsExactlyOneLevel) {
    ItemNode::NodeList out;
    root->listChildren<Frame>(out, true);
    EXPECT_EQ(names(out), (std::vector<std::string>{"a", "b", "c"}));

    // The output list is emptied by hand between calls, so that names from the previous call can't
    // mix with the next result.
    out.clear();
    root->listChildren<Frame>(out, false);
    EXPECT_EQ(names(out), (std::vector<std::string>{"a"}));

    // A non-matching child still has its matching children listed.
    NodePtr r = make<Item>("r");
    NodePtr solid = make<Solid>("s");
    r->addChild(solid);
    solid->addChild(make<Frame>("x"));
    solid->addChild(make<Frame>("y"));
    out.clear();
    r->listChildren<Frame>(out, true);
    EXPECT_EQ(names(out), (std::vector<std::string>{"x", "y"}));
}

TEST_F(SmallTreeTest, GetTheOneChildWarnsOnSeveral) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(root->getTheOneChild<Solid>(false), twin1);
    const std::string warning = testing::internal::GetCapturedStderr();
    // The root has three children but only the two Solids count. The type name is taken from
    // typeid because its spelling depends on the compiler.
    EXPECT_EQ(warning, std::string("getTheOneChild root has 2 ") + typeid(Solid).name() + "\n");

    // No match at all is an ordinary result: null comes back and nothing is printed.
    testing::internal::CaptureStderr();
    EXPECT_EQ(b->getTheOneChild<Solid>(false), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(SmallTreeTest, RootAndParentLinks) {
    EXPECT_EQ(root->root(), root);
    EXPECT_EQ(d->root(), root);
    EXPECT_EQ(d->parent(), c);
    EXPECT_EQ(root->parent(), nullptr);
}

TEST(NodeLifetimeTest, DroppingTheRootDestroysTheTree) {
    boost::weak_ptr<ItemNode> leaf;
    {
        NodePtr root = make<Item>("root");
        NodePtr child = make<Frame>("child");
        root->addChild(child);
        child->addChild(make<Frame>("leaf"));
        // A weak pointer watches the leaf without owning it. After the block only links inside the
        // tree could keep it alive, so an owning link from child to parent would form a cycle and
        // fail the test.
        leaf = child->findByPath("leaf");
        ASSERT_FALSE(leaf.expired());
    }
    EXPECT_TRUE(leaf.expired());
}

namespace {

struct Knot : tree::BaseNode<Knot, tree::BINARY_TREE> {
    static boost::shared_ptr<Knot> create(int id) {
        boost::shared_ptr<Knot> k(new Knot);
        k->mId = id;
        // setSelf needs the shared pointer that owns the node, so it can't run in the constructor.
        // Knots are therefore made through create.
        k->setSelf(k);
        return k;
    }
    int mId = 0;
};

}  // namespace

TEST(BinaryNodeTest, SistersAndChildrenKeepOrderAndMother) {
    auto mother = Knot::create(0);
    auto first = Knot::create(1);
    mother->addChild(first);
    for (int id = 2; id <= 4; ++id)
        mother->addChild(Knot::create(id));

    std::vector<int> order;
    // child() gives the first child and sister() the next one; null ends the chain.
    for (auto k = mother->child(); k; k = k->sister()) {
        order.push_back(k->mId);
        EXPECT_EQ(k->mother(), mother);
    }
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));

    // A null sister is refused with false, and the chain stays as it was.
    EXPECT_FALSE(first->addSister(boost::shared_ptr<Knot>()));
    auto fifth = Knot::create(5);
    EXPECT_TRUE(first->addSister(fifth));
    EXPECT_EQ(fifth->mother(), mother);
    // Although added through the first child, the fifth goes to the end of the chain, not right
    // behind the first: four steps from 1 lead to 5.
    EXPECT_EQ(mother->child()->sister()->sister()->sister()->sister(), fifth);

    mother->addChild(boost::shared_ptr<Knot>());  // ignored
    EXPECT_EQ(fifth->sister(), nullptr);
}
