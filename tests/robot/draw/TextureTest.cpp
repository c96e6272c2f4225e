// Textures: where they are looked for, what a missing or refused one does, and that a bound
// texture is what a surface is drawn with.

#include "robot/draw/Texture.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "GLProbe.h"
#include "robot/draw/ColorTable.h"
#include "robot/draw/Draw.h"
#include "robot/draw/ImageMaterial.h"
#include "support/TempFiles.h"

using drawtest::expectColor;
using glServer::ColorTable;
using glServer::Draw;
using glServer::ImageMaterial;
using glServer::Material;
using glServer::Texture;

namespace {

/** A 2 x 2 image of one colour, as a binary portable pixmap. */
std::string pixmap(unsigned char r, unsigned char g, unsigned char b) {
    std::string text = "P6\n2 2\n255\n";
    for (int i = 0; i < 4; ++i)
        text += {static_cast<char>(r), static_cast<char>(g), static_cast<char>(b)};
    return text;
}

/** Makes a folder the working directory while it lives; the textures are looked for below it. */
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir) : mPrevious(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() { std::filesystem::current_path(mPrevious); }

private:
    std::filesystem::path mPrevious;
};

/** A working directory with "textures/green.ppm" (pure green) and "secret.ppm" beside it. */
class TextureFolder {
public:
    TextureFolder() {
        std::filesystem::create_directories(mFiles.path("textures/sub"));
        mFiles.write("textures/green.ppm", pixmap(0, 255, 0));
        mFiles.write("textures/..green.ppm", pixmap(0, 255, 0));
        mFiles.write("secret.ppm", pixmap(255, 0, 0));
    }

    const TempFiles& files() const { return mFiles; }

private:
    TempFiles mFiles;
};

/** The texture of name, with what making it wrote on standard error. */
std::string loadReporting(const std::string& name, unsigned int* id = nullptr) {
    testing::internal::CaptureStderr();
    const Texture texture(name);
    if (id)
        *id = texture.getId();
    return testing::internal::GetCapturedStderr();
}

bool serverHasTexture(const std::string& name) {
    return std::filesystem::is_regular_file(std::string(QOR_SERVER_DATA_DIR) + "textures/" + name);
}

/** The colour of the middle of the unit box's face drawn towards the viewer. */
OffscreenContext::Pixel drawBoxFace(const OffscreenContext& context) {
    drawtest::viewCube(context, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    Draw::stdUnitBox(GL_QUADS);
    return context.pixel(context.width() / 2, context.height() / 2);
}

}  // namespace

TEST_F(DrawTest, ATextureFromTheWorkingTextureFolderIsWhatTheSurfaceShows) {
    const TextureFolder folder;
    const WorkingDirectory cwd(folder.files().path(""));

    unsigned int id = 0;
    EXPECT_EQ(loadReporting("green.ppm", &id), "");
    ASSERT_NE(id, 0u);

    // The name-only image material takes its name as the texture's file name.
    const ImageMaterial named("green.ppm");
    EXPECT_EQ(named.getTexture().getId(), id) << "the same file is loaded once";

    const ImageMaterial textured(ColorTable::get(ColorTable::WHITE), "green.ppm");
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    textured.bind();
    EXPECT_TRUE(drawtest::textureEnabled());
    EXPECT_EQ(drawtest::boundTexture(), static_cast<GLint>(id));
    GLint unit = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    EXPECT_EQ(unit, GL_TEXTURE0);
    EXPECT_EQ(drawtest::polygonMode(), (std::array<GLint, 2>{GL_LINE, GL_LINE})) << "left as it was";
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    EXPECT_EQ(drawBoxFace(mContext), (OffscreenContext::Pixel{0, 255, 0}));

    // A plain material switches texturing off again.
    ColorTable::get(ColorTable::WHITE).bind();
    EXPECT_FALSE(drawtest::textureEnabled());
    EXPECT_EQ(drawBoxFace(mContext), (OffscreenContext::Pixel{255, 255, 255}));

    textured.bindBlend(1);
    EXPECT_TRUE(drawtest::textureEnabled());
    EXPECT_EQ(drawBoxFace(mContext), (OffscreenContext::Pixel{0, 255, 0}));
}

TEST_F(DrawTest, AMissingTextureIsReportedOnceAndDrawsUntextured) {
    unsigned int id = 1;
    EXPECT_EQ(loadReporting("no-such-texture.png", &id),
              "[OpenGL Error] failed to load image: no-such-texture.png\n");
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(loadReporting("no-such-texture.png", &id), "");
    EXPECT_EQ(id, 0u);
    // A folder of that name is no image either.
    EXPECT_EQ(loadReporting("", &id), "[OpenGL Error] failed to load image: \n");

    testing::internal::CaptureStderr();
    const ImageMaterial missing(Material("grey", 0.5f, 0.5f, 0.5f, 1), "no-such-texture.png");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // Binding it sets its colours only: texturing stays as the previous bind left it.
    glEnable(GL_TEXTURE_2D);
    missing.bind();
    EXPECT_TRUE(drawtest::textureEnabled());
    expectColor(drawtest::currentColor(), {0.5f, 0.5f, 0.5f, 1}, "current colour");
    glDisable(GL_TEXTURE_2D);
    missing.bind();
    EXPECT_FALSE(drawtest::textureEnabled());
    EXPECT_EQ(drawBoxFace(mContext), (OffscreenContext::Pixel{128, 128, 128}));
}

TEST_F(DrawTest, ANameThatLeavesTheTextureFoldersIsRefused) {
    const TextureFolder folder;
    const WorkingDirectory cwd(folder.files().path(""));
    const std::string cases[] = {
        "../secret.ppm",
        "sub/../../secret.ppm",
        "./../secret.ppm",
        "..",
        std::string("../secret.ppm\0.png", 18),
        std::string("green.ppm\0", 10),
    };
    for (const std::string& name : cases) {
        unsigned int id = 1;
        EXPECT_EQ(loadReporting(name, &id),
                  "[OpenGL Error] refused image name outside the texture folders: " + name + "\n");
        EXPECT_EQ(id, 0u) << name;
        EXPECT_EQ(loadReporting(name, &id), "") << "reported once: " << name;
    }
    // Dots that are no folder step are a plain part of a name.
    unsigned int id = 0;
    EXPECT_EQ(loadReporting("..green.ppm", &id), "");
    EXPECT_NE(id, 0u);
}

TEST_F(DrawTest, ATextureOnlyInTheServerDataFolderLoadsWithoutAMessage) {
    if (!serverHasTexture("num1.png"))
        GTEST_SKIP() << "the server's texture " << QOR_SERVER_DATA_DIR
                     << "textures/num1.png is not installed";
    ASSERT_FALSE(std::filesystem::exists("textures/num1.png"))
        << "the project must not hold the server's textures";
    unsigned int first = 0;
    unsigned int second = 0;
    EXPECT_EQ(loadReporting("num1.png", &first), "");
    EXPECT_NE(first, 0u);
    EXPECT_EQ(loadReporting("num1.png", &second), "");
    EXPECT_EQ(second, first);
}

TEST_F(DrawTest, AServerMaterialWithATextureMapBindsItsTexture) {
    const std::string file = std::string(QOR_SERVER_DATA_DIR) + "materials/soccerball.mtl";
    std::ifstream in(file);
    if (!in || !serverHasTexture("rcs-soccerball.png"))
        GTEST_SKIP() << "the server's soccer ball material or texture is not installed (QOR_SERVER_DATA_DIR)";
    std::string line;
    while (std::getline(in, line) && line.rfind("newmtl ", 0) != 0) {
    }
    testing::internal::CaptureStderr();
    const auto material = Material::createFromMtl("ball", in);
    testing::internal::GetCapturedStderr();
    const auto* image = dynamic_cast<const ImageMaterial*>(material.get());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getName(), "ball");
    ASSERT_NE(image->getTexture().getId(), 0u);
    expectColor(image->getDiffuse(), {0.8f, 0.8f, 0.8f, 1}, "diffuse");
    image->bind();
    EXPECT_EQ(drawtest::boundTexture(), static_cast<GLint>(image->getTexture().getId()));
}

TEST(TextureTest, WithoutAContextNothingIsLoadedNorRemembered) {
    const TextureFolder folder;
    const WorkingDirectory cwd(folder.files().path(""));
    // A name no other test loads, so no earlier load in this process can answer for it.
    folder.files().write("textures/unseen.ppm", pixmap(0, 0, 255));
    unsigned int id = 1;
    EXPECT_EQ(loadReporting("unseen.ppm", &id),
              "[OpenGL Error] no current OpenGL context to load image: unseen.ppm\n");
    EXPECT_EQ(id, 0u);

    const OffscreenContext context(4, 4);
    ASSERT_TRUE(context.ready());
    EXPECT_EQ(loadReporting("unseen.ppm", &id), "");
    EXPECT_NE(id, 0u);
}
