// The agent plays without drawing: its program must not even load an OpenGL or image library.

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

TEST(AgentLinksNoDrawingTest, TheAgentProgramNeedsNoOpenGLNorImageLibrary) {
    std::ifstream in(QOR_AGENT_BINARY, std::ios::binary);
    ASSERT_TRUE(in) << QOR_AGENT_BINARY;
    const std::string program((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (const char* library :
         {"libGL.so", "libOpenGL.so", "libGLU.so", "libIL.so", "libILU.so", "libILUT.so"})
        EXPECT_EQ(program.find(library), std::string::npos) << "the agent links " << library;
}
