// What each GL draw of a running program costs the driver: a library loaded ahead of the GL
// libraries (LD_PRELOAD) that finishes the work queued before every glDrawElements/glDrawArrays,
// times the draw finished on its own in the CPU time of the whole process (every driver thread),
// and keeps the sums per texture and blend state with the draws' covered area. Finishing each draw
// alone adds a fixed cost of a few tens of microseconds a draw, so the figures compare draws with
// each other; the frame's own cost is what scripts/frame-profile.sh measures.
//
//   DRAWCOST_OUT=file    where the sums go when the program ends (without it nothing is timed)
//   DRAWCOST_FRAME=n     also lists, on standard error, each draw of the n-th presented frame
//   DRAWCOST_FRAME_END=finish  a frame ends at each glFinish the program calls instead of at each
//                        buffer swap: for programs that never present, such as the frame
//                        benchmarks
//
// Draws made while GL_TEXTURE_2D is off are filed as untextured, whatever texture is bound.
// Areas and boxes are in the window's pixels (the positions through the model-view and projection
// matrices and the viewport). Only triangle lists with 16-bit indices or none and GL_FIXED or
// GL_FLOAT positions are measured; the others count as 0. Built and run by
// scripts/draw-costs.sh; never linked into the game.
#include <EGL/egl.h>
#include <GLES/gl.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

namespace {

struct TNext {
    void (*drawArrays)(GLenum, GLint, GLsizei) = nullptr;
    void (*drawElements)(GLenum, GLsizei, GLenum, const void*) = nullptr;
    void (*bindTexture)(GLenum, GLuint) = nullptr;
    void (*enable)(GLenum) = nullptr;
    void (*disable)(GLenum) = nullptr;
    void (*blendFunc)(GLenum, GLenum) = nullptr;
    void (*finish)() = nullptr;
    void (*texImage2D)(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const void*) = nullptr;
    void (*vertexPointer)(GLint, GLenum, GLsizei, const void*) = nullptr;
    EGLBoolean (*swapBuffers)(EGLDisplay, EGLSurface) = nullptr;
};

template <typename F>
void Find(F& f, const char* name) {
    if (f == nullptr) f = reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

TNext& Next() {
    static TNext next = [] {
        TNext n;
        Find(n.drawArrays, "glDrawArrays");
        Find(n.drawElements, "glDrawElements");
        Find(n.bindTexture, "glBindTexture");
        Find(n.enable, "glEnable");
        Find(n.disable, "glDisable");
        Find(n.blendFunc, "glBlendFunc");
        Find(n.finish, "glFinish");
        Find(n.texImage2D, "glTexImage2D");
        Find(n.vertexPointer, "glVertexPointer");
        Find(n.swapBuffers, "eglSwapBuffers");
        return n;
    }();
    return next;
}

struct TTexture {
    int width = 0, height = 0;
    GLenum format = 0, type = 0;
};

// What a draw is filed under: its texture and how it blends.
using TKey = std::tuple<GLuint, bool, GLenum, GLenum>;

struct TSum {
    double seconds = 0, area = 0;
    long draws = 0;
};

struct TState {
    bool timing = std::getenv("DRAWCOST_OUT") != nullptr;
    long listedFrame = std::getenv("DRAWCOST_FRAME") != nullptr ? std::atol(std::getenv("DRAWCOST_FRAME")) : -1;
    bool finishEndsFrames =
        std::getenv("DRAWCOST_FRAME_END") != nullptr && std::string_view(std::getenv("DRAWCOST_FRAME_END")) == "finish";
    long presented = 0;
    GLuint texture = 0;
    bool textured = false;
    bool blend = false;
    GLenum source = GL_ONE, dest = GL_ZERO;
    const void* positions = nullptr;
    GLint positionSize = 0;
    GLenum positionType = 0;
    GLsizei positionStride = 0;
    std::map<GLuint, TTexture> textures;
    std::map<TKey, TSum> sums;

    ~TState() { Report(); }
    void Report() const;
};

TState& State() {
    static TState state;
    return state;
}

double ProcessSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Where the current matrices and viewport put a point of the model's plane z = 0, in window pixels.
struct TToWindow {
    GLfloat modelView[16] = {}, projection[16] = {};
    GLint viewport[4] = {};

    TToWindow() {
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
    }
    void Map(double& x, double& y) const {
        double eye[4], clip[4];
        for (int r = 0; r < 4; ++r) eye[r] = modelView[r] * x + modelView[4 + r] * y + modelView[12 + r];
        for (int r = 0; r < 4; ++r)
            clip[r] = projection[r] * eye[0] + projection[4 + r] * eye[1] + projection[8 + r] * eye[2] +
                      projection[12 + r] * eye[3];
        const double w = clip[3] != 0 ? clip[3] : 1;
        x = viewport[0] + (clip[0] / w + 1) * viewport[2] / 2;
        y = viewport[1] + (clip[1] / w + 1) * viewport[3] / 2;
    }
};

// The position (x, y) of vertex v, or false when its layout is not one this reads.
bool Position(const TState& s, int v, double& x, double& y) {
    if (s.positions == nullptr || s.positionSize < 2) return false;
    const int size = s.positionType == GL_FLOAT || s.positionType == GL_FIXED ? 4 : 0;
    if (size == 0) return false;
    const GLsizei stride = s.positionStride != 0 ? s.positionStride : s.positionSize * size;
    const auto* p = static_cast<const unsigned char*>(s.positions) + static_cast<std::ptrdiff_t>(v) * stride;
    if (s.positionType == GL_FLOAT) {
        const auto* f = reinterpret_cast<const GLfloat*>(p);
        x = f[0], y = f[1];
    } else {
        const auto* f = reinterpret_cast<const GLfixed*>(p);
        x = f[0] / 65536.0, y = f[1] / 65536.0;
    }
    return true;
}

// The summed area of a triangle list's triangles, with the bounding box of their corners.
struct TCover {
    double area = 0, left = 0, top = 0, right = 0, bottom = 0;
};

TCover Cover(const TState& s, GLenum mode, GLsizei count, const GLushort* indices, GLint first) {
    TCover c;
    if (mode != GL_TRIANGLES) return c;
    const TToWindow toWindow;
    bool any = false;
    for (GLsizei i = 0; i + 2 < count; i += 3) {
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            const int v = indices != nullptr ? indices[i + k] : first + i + k;
            if (!Position(s, v, x[k], y[k])) return TCover{};
            toWindow.Map(x[k], y[k]);
            if (!any) c.left = c.right = x[k], c.top = c.bottom = y[k], any = true;
            c.left = std::min(c.left, x[k]), c.right = std::max(c.right, x[k]);
            c.top = std::min(c.top, y[k]), c.bottom = std::max(c.bottom, y[k]);
        }
        c.area += std::fabs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2;
    }
    return c;
}

const char* TypeName(GLenum type) {
    switch (type) {
        case GL_UNSIGNED_BYTE:
            return "8888";
        case GL_UNSIGNED_SHORT_5_6_5:
            return "565";
        case GL_UNSIGNED_SHORT_4_4_4_4:
            return "4444";
        case GL_UNSIGNED_SHORT_5_5_5_1:
            return "5551";
        default:
            return "-";
    }
}

// "texture <name> <w>x<h> <texel type>", or "untextured" for name 0; in columns for the table.
std::string Described(GLuint texture, const std::map<GLuint, TTexture>& textures, bool columns) {
    if (texture == 0) return "untextured";
    const auto found = textures.find(texture);
    const TTexture t = found != textures.end() ? found->second : TTexture{};
    char text[64];
    std::snprintf(text, sizeof text, columns ? "texture %4u %4dx%-4d %-4s" : "texture %u %dx%d %s", texture, t.width,
                  t.height, TypeName(t.type));
    return text;
}

template <typename Draw>
void Measure(GLenum mode, GLsizei count, const GLushort* indices, GLint first, Draw draw) {
    TState& s = State();
    if (!s.timing && s.presented != s.listedFrame) {
        draw();
        return;
    }
    Next().finish();
    const double start = ProcessSeconds();
    draw();
    Next().finish();
    const double seconds = ProcessSeconds() - start;
    const TCover cover = Cover(s, mode, count, indices, first);
    const GLuint texture = s.textured ? s.texture : 0;
    TSum& sum = s.sums[TKey{texture, s.blend, s.source, s.dest}];
    sum.seconds += seconds;
    sum.area += cover.area;
    ++sum.draws;
    if (s.presented == s.listedFrame) {
        std::fprintf(stderr,
                     "draw: %s, blend %s %#x/%#x, %d triangles over (%.0f,%.0f)-(%.0f,%.0f), area %.0f: %.3f ms\n",
                     Described(texture, s.textures, false).c_str(), s.blend ? "on" : "off", s.source, s.dest,
                     static_cast<int>(count / 3), cover.left, cover.top, cover.right, cover.bottom, cover.area,
                     seconds * 1000.0);
    }
}

void TState::Report() const {
    const char* path = std::getenv("DRAWCOST_OUT");
    if (path == nullptr) return;
    FILE* out = std::fopen(path, "w");
    if (out == nullptr) {
        std::fprintf(stderr, "draw costs: %s: cannot be written\n", path);
        return;
    }
    double total = 0;
    for (const auto& [key, sum] : sums) total += sum.seconds;
    std::fprintf(out, "%.3f s in %ld %s\n", total, presented,
                 finishEndsFrames ? "finished frames" : "presented frames");
    std::multimap<double, std::pair<TKey, TSum>, std::greater<>> byCost;
    for (const auto& [key, sum] : sums) byCost.emplace(sum.seconds, std::pair{key, sum});
    for (const auto& [seconds, entry] : byCost) {
        const auto& [key, sum] = entry;
        const auto& [texture, blend, source, dest] = key;
        std::fprintf(out, "%8.3f s %5.1f %%  %-28s blend %-3s %#x/%#x  %7ld draws  area %.0f\n", seconds,
                     total > 0 ? 100 * seconds / total : 0.0, Described(texture, textures, true).c_str(),
                     blend ? "on" : "off", source, dest, sum.draws, sum.area);
    }
    std::fclose(out);
}

}  // namespace

extern "C" {

void glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer) {
    TState& s = State();
    s.positions = pointer, s.positionSize = size, s.positionType = type, s.positionStride = stride;
    Next().vertexPointer(size, type, stride, pointer);
}

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
    TState& s = State();
    if (level == 0) s.textures[s.texture] = TTexture{width, height, format, type};
    Next().texImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void glBindTexture(GLenum target, GLuint texture) {
    State().texture = texture;
    Next().bindTexture(target, texture);
}

void glEnable(GLenum cap) {
    if (cap == GL_BLEND) State().blend = true;
    if (cap == GL_TEXTURE_2D) State().textured = true;
    Next().enable(cap);
}

void glDisable(GLenum cap) {
    if (cap == GL_BLEND) State().blend = false;
    if (cap == GL_TEXTURE_2D) State().textured = false;
    Next().disable(cap);
}

void glBlendFunc(GLenum source, GLenum dest) {
    State().source = source, State().dest = dest;
    Next().blendFunc(source, dest);
}

void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    Measure(mode, count, nullptr, first, [&] { Next().drawArrays(mode, first, count); });
}

void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    // Only 16-bit index lists are read for the area; the draw is timed whatever its indices.
    const auto* shorts = type == GL_UNSIGNED_SHORT ? static_cast<const GLushort*>(indices) : nullptr;
    Measure(type == GL_UNSIGNED_SHORT ? mode : GLenum{0}, count, shorts, 0,
            [&] { Next().drawElements(mode, count, type, indices); });
}

void glFinish() {
    if (State().finishEndsFrames) ++State().presented;
    Next().finish();
}

EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    if (!State().finishEndsFrames) ++State().presented;
    return Next().swapBuffers(display, surface);
}

}  // extern "C"
