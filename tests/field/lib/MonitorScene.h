#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <sfsexp/sexp.h>

#include "field/lib/GroundTruth.h"
#include "lib/ClassException.h"

namespace field {

/**
 * The monitor's picture of the game, kept up to date from its messages: the game items of the
 * header (time, play mode, score, team names, ...) and the scene tree, which comes whole once
 * ("(RSG 0 1)": every node with its kind, transform, mesh and materials) and then as differences
 * ("(RDS 0 1)": the same tree in the same order, each node with only what changed).
 *
 * Everything here comes from the wire and is checked: a message that does not parse, breaks the
 * scene's shape, or holds more nodes than kMaxNodes throws ClassException<MonitorScene> and leaves
 * the picture as it was before the message. Owned and used by one thread (the monitor client's
 * reader).
 */
class MonitorScene {
public:
    /** More scene nodes than this in one message is no real scene (22 robots make about 2000). */
    static constexpr std::size_t kMaxNodes = 200000;

    /** Reads one message; throws ClassException<MonitorScene> when it is malformed (nothing changes). */
    void apply(std::string_view message);

    /** True once a full scene has been read; differences before it are refused. */
    bool hasScene() const { return mHasScene; }

    /** The game as it stands: header items, ball and robots (ballVelocity and sequence left 0). */
    GroundTruth truth() const;

    /** A header item's text as the server sent it (its values joined by blanks); empty when never sent. */
    std::string item(const std::string& name) const;

private:
    struct Node {
        std::string kind;  // "TRF", "StaticMesh", "SMN", "Light", ...
        bool hasTransform = false;
        Matrix4 transform{};  // local, relative to the parent
        std::string mesh;     // the model it loads, e.g. models/naobody0.obj
        std::vector<std::string> materials;
        std::vector<Node> children;
    };

    /** Changes a difference makes, gathered first and committed only when the whole message is good. */
    struct Change {
        Node* node;
        bool hasTransform;
        Matrix4 transform;
        bool hasMaterials;
        std::vector<std::string> materials;
    };

    void readHeader(const sexp_t* header, std::map<std::string, std::string>& items,
                    std::vector<std::string>& playModes) const;
    Node readFullNode(const sexp_t* nd, std::size_t& count) const;
    void readDifference(const sexp_t* nd, Node& node, std::vector<Change>& changes, std::size_t& count) const;

    std::map<std::string, std::string> mItems;
    std::vector<std::string> mPlayModes;
    std::vector<Node> mRoots;
    bool mHasScene = false;

    friend struct SceneWalk;
};

}  // namespace field
