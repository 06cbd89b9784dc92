// The renderer's shaders: one vertex and one fragment shader, built per colouring and alpha test.
#include "engine/render/RendererInternals.h"

#include <cstdio>
#include <string>

namespace eng::render_internal {
namespace {

// The shaders come in three colourings, chosen per batch: tinted pictures multiply by the vertex colour,
// faded ones (white, only the opacity below 255) by the vertex alpha, plain ones not at all; flat quads
// (no picture, or a picture of one colour) are their vertex colour without sampling anything. A software
// rasteriser pays for every varying it interpolates and every texel it reads, so the cheaper forms are
// worth their programs.
const char* kVertexShader = R"(
attribute vec3 a_position;
attribute vec4 a_color;
attribute vec2 a_texCoord;
attribute float a_order;
uniform mat4 u_mvp;
uniform float u_depthStep;
#if COLOURING >= 2
varying vec4 v_color;
#elif COLOURING == 1
varying float v_alpha;
#endif
varying vec2 v_texCoord;
void main() {
    gl_Position = u_mvp * vec4(a_position, 1.0);
    // Each quad lies a hair nearer than the ones drawn before it, so that with the depth test on,
    // pictures lying on the same plane keep painter's order instead of fighting over their depth.
    gl_Position.z -= a_order * u_depthStep * gl_Position.w;
#if COLOURING >= 2
    v_color = a_color;
#elif COLOURING == 1
    v_alpha = a_color.a;
#endif
    v_texCoord = a_texCoord;
}
)";

const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
#if ALPHA_TEST
uniform float u_threshold;
#endif
#if COLOURING >= 2
varying vec4 v_color;
#elif COLOURING == 1
varying float v_alpha;
#endif
varying vec2 v_texCoord;
void main() {
#if COLOURING == 3
    gl_FragColor = v_color;
#else
    vec4 t = texture2D(u_texture, v_texCoord);
#if ALPHA_TEST
    // Only the picture's own alpha decides: a stencil is often a fully transparent sprite.
    if (t.a <= u_threshold) discard;
#endif
#if COLOURING == 2
    gl_FragColor = t * v_color;
#elif COLOURING == 1
    gl_FragColor = vec4(t.rgb, t.a * v_alpha);
#else
    gl_FragColor = t;
#endif
#endif
}
)";

GLuint compile(GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint link(const std::string& vs, const std::string& fs) {
    GLuint v = compile(GL_VERTEX_SHADER, vs.c_str());
    GLuint f = compile(GL_FRAGMENT_SHADER, fs.c_str());
    if (!v || !f) {
        if (v) glDeleteShader(v);
        if (f) glDeleteShader(f);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glBindAttribLocation(p, POSITION, "a_position");
    glBindAttribLocation(p, COLOR, "a_color");
    glBindAttribLocation(p, TEXCOORD, "a_texCoord");
    glBindAttribLocation(p, ORDER, "a_order");
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace

GLuint buildProgram(int colouring, bool alphaTest) {
    const std::string defines = "#define COLOURING " + std::to_string(colouring) + "\n#define ALPHA_TEST " +
                                (alphaTest ? "1" : "0") + "\n";
    return link(defines + kVertexShader, defines + kFragmentShader);
}

}  // namespace eng::render_internal
