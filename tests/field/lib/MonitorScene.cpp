#include "field/lib/MonitorScene.h"

#include <cmath>
#include <mutex>
#include <utility>

#include "lib/NumberText.h"
#include "lib/math/Angle.h"
#include "lib/sexp/Sexp.h"
#include "lib/sexp/SexpReader.h"

namespace field {

namespace {

using parser::atomText;
using parser::firstOf;
using parser::isAtom;
using parser::isList;
using parser::nextOf;

[[noreturn]] void fail(const std::string& why) {
    throw ClassException<MonitorScene>("[ERROR] monitor message refused: " + why);
}

double readNumber(const sexp_t* e, const char* what) {
    double value = 0;
    if (!isAtom(e) || !parser::toDoubleStrict(atomText(e), value))
        fail(std::string("a bad number in ") + what);
    return value;
}

int readInt(const sexp_t* e, const char* what) {
    int value = 0;
    if (!isAtom(e) || !parser::toIntStrict(atomText(e), value))
        fail(std::string("a bad whole number in ") + what);
    return value;
}

Matrix4 readTransform(const sexp_t* first) {
    Matrix4 m{};
    const sexp_t* e = first;
    for (double& value : m) {
        if (!e)
            fail("a transform (SLT) with fewer than 16 values");
        value = readNumber(e, "a transform (SLT)");
        e = nextOf(e);
    }
    if (e)
        fail("a transform (SLT) with more than 16 values");
    return m;
}

std::vector<std::string> readAtoms(const sexp_t* first, const char* what) {
    std::vector<std::string> atoms;
    for (const sexp_t* e = first; e; e = nextOf(e)) {
        if (!isAtom(e))
            fail(std::string("a list where ") + what + " holds names");
        atoms.emplace_back(atomText(e));
    }
    return atoms;
}

/** Column-major product a * b, as the scene nests transforms. */
Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r{};
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            double sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[column * 4 + k];
            r[column * 4 + row] = sum;
        }
    return r;
}

constexpr Matrix4 kIdentity{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

/**
 * sfsexp keeps its free lists of parsed elements (and its error number) in process-wide state
 * without locks, and a runner follows several monitors at once: one parse at a time, from the
 * parse to the freeing of its trees.
 */
std::mutex gSexpMutex;

Vec3 positionOf(const Matrix4& m) {
    return Vec3(m[12], m[13], m[14]);
}

/** Direction of the local +y axis in the ground plane: robots face along it. */
double headingOf(const Matrix4& m) {
    return math::atan2Deg(m[5], m[4]);
}

/** The N of a text "<prefix>N<suffix>" with N a whole number; -1 when the text is not of that form. */
int numberBetween(std::string_view text, std::string_view prefix, std::string_view suffix) {
    if (text.size() <= prefix.size() + suffix.size() || text.substr(0, prefix.size()) != prefix ||
        text.substr(text.size() - suffix.size()) != suffix)
        return -1;
    const std::string_view digits = text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
    for (const char c : digits)
        if (c < '0' || c > '9')
            return -1;
    int value = -1;
    return digits.size() <= 4 && parser::toIntStrict(digits, value) ? value : -1;
}

}  // namespace

/**
 * One pass over the scene tree that finds the robots, their heads and the ball by the meshes they
 * load. A robot is a transform node (its root) whose children are the transforms of its bodies;
 * each body's transform holds a second transform that only turns the mesh into place, and that one
 * holds the mesh. So a mesh's grandparent is its body, and the body's parent is the robot's root:
 * the torso loads models/naobodyT.obj (T = robot type) and the head models/naohead.obj. The camera
 * sits at the head body's centre, so the head's transform is the camera's true pose; head and torso
 * belong together when they share the root. The ball is the transform around models/soccerball.obj.
 */
struct SceneWalk {
    struct Hit {
        const MonitorScene::Node* root;  // the robot's root for body meshes
        Matrix4 body;                    // the world transform of the mesh's grandparent
        const MonitorScene::Node* mesh;
    };

    std::vector<Hit> torsos;
    std::vector<Hit> heads;
    bool hasBall = false;
    Vec3 ball;

    void walk(const MonitorScene::Node& node, const Matrix4& parentWorld,
              std::vector<std::pair<const MonitorScene::Node*, Matrix4>>& chain) {
        const Matrix4 world = node.hasTransform ? multiply(parentWorld, node.transform) : parentWorld;
        if (!node.mesh.empty()) {
            const std::size_t n = chain.size();
            if (node.mesh == "models/soccerball.obj" && n >= 1) {
                hasBall = true;
                ball = positionOf(chain[n - 1].second);
            } else if (n >= 3 && numberBetween(node.mesh, "models/naobody", ".obj") >= 0) {
                torsos.push_back(Hit{chain[n - 3].first, chain[n - 2].second, &node});
            } else if (n >= 3 && node.mesh == "models/naohead.obj") {
                heads.push_back(Hit{chain[n - 3].first, chain[n - 2].second, &node});
            }
        }
        chain.emplace_back(&node, world);
        for (const MonitorScene::Node& child : node.children)
            walk(child, world, chain);
        chain.pop_back();
    }
};

void MonitorScene::apply(std::string_view message) {
    const std::lock_guard<std::mutex> lock(gSexpMutex);
    parser::SexpReader reader(message);
    if (reader.tooDeep())
        fail("its lists nest deeper than " + std::to_string(parser::SexpReader::kMaxDepth) + " levels");
    const parser::SexpPtr header = reader.next();
    if (!isList(header.get()))
        fail("it does not start with the list of game items");
    const parser::SexpPtr kind = reader.next();
    const parser::SexpPtr scene = kind ? reader.next() : parser::SexpPtr();
    const parser::SexpPtr extra = scene ? reader.next() : parser::SexpPtr();
    if (extra)
        fail("more than game items and one scene");
    if (!reader.endedCleanly())
        fail("it breaks off inside a list or holds an unbalanced ')'");

    std::map<std::string, std::string> items;
    std::vector<std::string> playModes;
    readHeader(header.get(), items, playModes);

    std::vector<Node> fullScene;
    std::vector<Change> changes;
    bool isFull = false;
    if (kind) {
        const sexp_t* word = firstOf(kind.get());
        const bool full = isAtom(word, "RSG");
        if (!full && !isAtom(word, "RDS"))
            fail("the scene is neither whole (RSG) nor a difference (RDS)");
        if (!isList(scene.get()))
            fail("no scene follows the scene header");
        if (!full && !mHasScene)
            fail("a difference before the first whole scene");
        std::size_t count = 0;
        std::size_t index = 0;
        for (const sexp_t* nd = firstOf(scene.get()); nd; nd = nextOf(nd), ++index) {
            if (full) {
                fullScene.push_back(readFullNode(nd, count));
            } else {
                if (index >= mRoots.size())
                    fail("the difference holds more nodes than the scene");
                readDifference(nd, mRoots[index], changes, count);
            }
        }
        isFull = full;
    }

    // Everything read and checked: now the picture changes.
    for (auto& [name, value] : items)
        mItems[name] = std::move(value);
    if (!playModes.empty())
        mPlayModes = std::move(playModes);
    if (isFull) {
        mRoots = std::move(fullScene);
        mHasScene = true;
    }
    for (Change& change : changes) {
        if (change.hasTransform) {
            change.node->hasTransform = true;
            change.node->transform = change.transform;
        }
        if (change.hasMaterials)
            change.node->materials = std::move(change.materials);
    }
}

void MonitorScene::readHeader(const sexp_t* header, std::map<std::string, std::string>& items,
                              std::vector<std::string>& playModes) const {
    for (const sexp_t* item = firstOf(header); item; item = nextOf(item)) {
        const sexp_t* name = firstOf(item);
        if (!isAtom(name))
            fail("a game item that is not a named list");
        const std::string key(atomText(name));
        const sexp_t* value = nextOf(name);
        if (key == "play_modes") {
            playModes = readAtoms(value, "the list of play modes");
            continue;
        }
        if (key == "time") {
            const double t = readNumber(value, "the game time");
            if (t < 0)
                fail("a negative game time");
        } else if (key == "play_mode" || key == "score_left" || key == "score_right" || key == "half") {
            if (readInt(value, key.c_str()) < 0)
                fail("a negative " + key);
        }
        // Other items (field sizes, fouls, ...) are kept as text when they hold atoms only.
        std::string text;
        bool atomsOnly = true;
        for (const sexp_t* v = value; v; v = nextOf(v)) {
            if (!isAtom(v)) {
                atomsOnly = false;
                break;
            }
            if (!text.empty())
                text += ' ';
            text += atomText(v);
        }
        if (atomsOnly)
            items[key] = std::move(text);
    }
}

MonitorScene::Node MonitorScene::readFullNode(const sexp_t* nd, std::size_t& count) const {
    const sexp_t* head = firstOf(nd);
    if (!isAtom(head, "nd"))
        fail("a scene entry that is not a node (nd ...)");
    if (++count > kMaxNodes)
        fail("more than " + std::to_string(kMaxNodes) + " scene nodes");
    Node node;
    const sexp_t* e = nextOf(head);
    if (isAtom(e)) {
        node.kind = std::string(atomText(e));
        e = nextOf(e);
    }
    for (; e; e = nextOf(e)) {
        const sexp_t* word = firstOf(e);
        if (!isAtom(word))
            fail("a node item that is not a named list");
        const std::string_view what = atomText(word);
        if (what == "nd") {
            node.children.push_back(readFullNode(e, count));
        } else if (what == "SLT") {
            node.hasTransform = true;
            node.transform = readTransform(nextOf(word));
        } else if (what == "load") {
            if (!isAtom(nextOf(word)))
                fail("a mesh (load ...) without a name");
            node.mesh = std::string(atomText(nextOf(word)));
        } else if (what == "resetMaterials" || what == "sMat") {
            node.materials = readAtoms(nextOf(word), "a material list");
        }
    }
    return node;
}

void MonitorScene::readDifference(const sexp_t* nd, Node& node, std::vector<Change>& changes,
                                  std::size_t& count) const {
    const sexp_t* head = firstOf(nd);
    if (!isAtom(head, "nd"))
        fail("a scene entry that is not a node (nd ...)");
    if (++count > kMaxNodes)
        fail("more than " + std::to_string(kMaxNodes) + " scene nodes");
    const sexp_t* e = nextOf(head);
    if (isAtom(e))  // the node's kind, sent again for some kinds
        e = nextOf(e);
    std::size_t child = 0;
    for (; e; e = nextOf(e)) {
        const sexp_t* word = firstOf(e);
        if (!isAtom(word))
            fail("a node item that is not a named list");
        const std::string_view what = atomText(word);
        if (what == "nd") {
            if (child >= node.children.size())
                fail("the difference holds more nodes than the scene");
            readDifference(e, node.children[child++], changes, count);
        } else if (what == "SLT") {
            changes.push_back(Change{&node, true, readTransform(nextOf(word)), false, {}});
        } else if (what == "resetMaterials" || what == "sMat") {
            changes.push_back(Change{&node, false, {}, true, readAtoms(nextOf(word), "a material list")});
        }
    }
}

std::string MonitorScene::item(const std::string& name) const {
    const auto found = mItems.find(name);
    return found == mItems.end() ? std::string() : found->second;
}

GroundTruth MonitorScene::truth() const {
    GroundTruth t;
    t.hasScene = mHasScene;
    // Every number below was checked when its message was read.
    double number = 0;
    int whole = 0;
    if (parser::toDoubleStrict(item("time"), number))
        t.gameTime = number;
    if (parser::toIntStrict(item("play_mode"), whole)) {
        t.playMode = whole;
        if (whole >= 0 && static_cast<std::size_t>(whole) < mPlayModes.size())
            t.playModeName = mPlayModes[static_cast<std::size_t>(whole)];
    }
    if (parser::toIntStrict(item("half"), whole))
        t.half = whole;
    if (parser::toIntStrict(item("score_left"), whole))
        t.scoreLeft = whole;
    if (parser::toIntStrict(item("score_right"), whole))
        t.scoreRight = whole;
    t.teamLeft = item("team_left");
    t.teamRight = item("team_right");

    SceneWalk walk;
    std::vector<std::pair<const Node*, Matrix4>> chain;
    for (const Node& root : mRoots)
        walk.walk(root, kIdentity, chain);
    t.hasBall = walk.hasBall;
    t.ball = walk.ball;
    for (const SceneWalk::Hit& torso : walk.torsos) {
        RobotTruth robot;
        robot.bodyType = numberBetween(torso.mesh->mesh, "models/naobody", ".obj");
        for (const std::string& material : torso.mesh->materials) {
            if (material == "matLeft")
                robot.side = Side::Left;
            else if (material == "matRight")
                robot.side = Side::Right;
            else if (const int unum = numberBetween(material, "matNum", ""); unum >= 0)
                robot.unum = unum;
        }
        robot.torsoMatrix = torso.body;
        robot.torso = positionOf(torso.body);
        robot.heading = headingOf(torso.body);
        robot.upZ = torso.body[10];
        for (const SceneWalk::Hit& head : walk.heads) {
            if (head.root == torso.root) {
                robot.hasHead = true;
                robot.headMatrix = head.body;
                robot.head = positionOf(head.body);
                robot.headHeading = headingOf(head.body);
                break;
            }
        }
        t.robots.push_back(robot);
    }
    return t;
}

}  // namespace field
