// The desktop program's memory tuning against the real GL driver: the shader compiler's code dropped
// from the resident set comes back when the next shader is compiled, and what it compiles draws right.
#include "MemoryTuning.h"

#include "engine/platform/GLContext.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Resident kilobytes of the compiler's executable mappings, -1 when no such library is loaded.
long residentCompilerCodeKb() {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false, found = false;
    long kb = 0;
    while (std::getline(smaps, line)) {
        const bool header = !line.empty() && line.find(':') > line.find(' ');
        if (header) {
            inside = line.find(" r-xp ") != std::string::npos && line.find("/libLLVM") != std::string::npos;
            found = found || inside;
        } else if (inside && line.rfind("Rss:", 0) == 0) {
            kb += std::stol(line.substr(4));
        }
    }
    return found ? kb : -1;
}

GLuint shader(GLenum type, const std::string& source) {
    GLuint s = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    return s;
}

// A program painting one colour, its constants in the source so that each one is a new compile.
GLuint flatProgram(float r, float g, float b) {
    char fs[160];
    std::snprintf(fs, sizeof fs, "precision mediump float;void main(){gl_FragColor=vec4(%.3f,%.3f,%.3f,1.0);}", r,
                  g, b);
    GLuint p = glCreateProgram();
    GLuint v = shader(GL_VERTEX_SHADER, "attribute vec2 a_p;void main(){gl_Position=vec4(a_p,0.0,1.0);}");
    GLuint f = shader(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glBindAttribLocation(p, 0, "a_p");
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    return p;
}

// Draws a triangle over the whole surface with a fresh program and reads the middle pixel.
void drawAndRead(float r, float g, float b, unsigned char out[4]) {
    const GLuint program = flatProgram(r, g, b);
    static const float triangle[] = {-1, -1, 3, -1, -1, 3};
    glUseProgram(program);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, triangle);
    glEnableVertexAttribArray(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glDeleteProgram(program);
}

} // namespace

TEST(MemoryTuningTest, CompilerCodeDroppedAndCompilingAfterwardsStillDraws) {
    auto context = eng::GLContext::createHeadless(16, 16);
    if (!context) GTEST_SKIP() << "no headless GL";
    unsigned char before[4] = {}, after[4] = {};
    drawAndRead(1.0f, 0.5f, 0.0f, before);
    const long residentBefore = residentCompilerCodeKb();
    if (residentBefore < 0) GTEST_SKIP() << "the GL driver compiles shaders without LLVM";

    EXPECT_GT(dropIdleCompilerCode(), 0u);
    const long residentDropped = residentCompilerCodeKb();
    // Start-up leaves tens of megabytes of the compiler resident; next to nothing stays.
    EXPECT_LT(residentDropped, residentBefore / 4) << residentBefore << " KB before";

    drawAndRead(0.0f, 0.5f, 1.0f, after);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    const unsigned char orange[4] = {255, 128, 0, 255}, blue[4] = {0, 128, 255, 255};
    for (int c = 0; c < 4; ++c) {
        EXPECT_NEAR(before[c], orange[c], 1) << "channel " << c;
        EXPECT_NEAR(after[c], blue[c], 1) << "channel " << c;
    }
    // The compile brought back what it ran.
    EXPECT_GT(residentCompilerCodeKb(), residentDropped);
}
