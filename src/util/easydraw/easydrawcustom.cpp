/*
 * Collects float streams, each in its own buffer under a numbered slot, plus an optional index
 * buffer, and draws them through one vertex array. The setters upload data and set _dirty whenever
 * the layout changes. Draw makes the vertex array on its first call and lets Rebuild record the
 * layout and the vertex and instance counts when dirty. It then picks indexed or plain, instanced
 * or single drawing. Nothing is drawn before Draw runs, so the setters may come in any order
 * before it.
 */
#include "util/easydraw/easydrawcustom.h"

#include "system/os_linux/gl_context.h"
#include "util/exit/exit.h"

namespace {

constexpr GLsizeiptr kFloatBytes = sizeof(float);

bool SlotInRange(int slot) { return slot >= 0 && slot < EasyDrawCustom::kSlots; }

}  // namespace

EasyDrawCustom::~EasyDrawCustom() {
    // Statics that own one go after the context at exit.
    if (!os::IsGLContextCurrent()) return;
    for (Slot& slot : _attributes) {
        if (slot.vbo != 0) glDeleteBuffers(1, &slot.vbo);
    }
    if (_ibo != 0) glDeleteBuffers(1, &_ibo);
    if (_vao != 0) glDeleteVertexArrays(1, &_vao);
}

EasyDrawCustom::Slot& EasyDrawCustom::CheckedSlot(int slot, int32_t locations) {
    GLint max_attribs = 0;
    glGetIntegerv(GL_MAX_VERTEX_ATTRIBS, &max_attribs);
    // The slot and the locations after it must exist: slot 14 with 4 locations needs 14 to 17,
    // which fails when GL_MAX_VERTEX_ATTRIBS is 16.
    if (slot + locations > max_attribs) {
        ExitMsgFmt(__FILE__, __LINE__,
                   "Vertex attribute slot {} needs locations {} to {}, but GL_MAX_VERTEX_ATTRIBS is {}", slot, slot,
                   slot + locations - 1, max_attribs);
    }
    return _attributes[static_cast<size_t>(slot)];
}

void EasyDrawCustom::SetAttribute(int slot, unsigned components, unsigned count, const float* data, int divisor) {
    Assert(__FILE__, __LINE__, SlotInRange(slot));
    // Components are checked before they divide anything.
    Assert(__FILE__, __LINE__, components >= 1 && components <= 4 && count % components == 0);
    Assert(__FILE__, __LINE__, divisor >= 0);
    Slot& s = CheckedSlot(slot, _attributes[static_cast<size_t>(slot)].locations);
    const auto new_components = static_cast<int32_t>(components);
    const auto new_divisor = static_cast<uint32_t>(divisor);
    // Any change of shape invalidates the layout, not only a new count.
    if (s.vbo == 0 || s.count != count || s.components != new_components || s.divisor != new_divisor) _dirty = true;
    s.components = new_components;
    s.divisor = new_divisor;
    // A refill of the same shape only replaces the buffer's contents; the recorded layout stays.
    Upload(s, count, data);
}

void EasyDrawCustom::SetMat4Attribute(int slot, int count, const float* data) {
    Assert(__FILE__, __LINE__, SlotInRange(slot));
    // The count must be a whole number of 4x4 matrices: 48 floats are three matrices.
    Assert(__FILE__, __LINE__, count >= 0 && count % 16 == 0);
    Slot& s = CheckedSlot(slot, 4);
    const auto new_count = static_cast<uint32_t>(count);
    if (s.vbo == 0 || s.count != new_count || s.components != 4 || s.locations != 4 || s.divisor != 1) _dirty = true;
    s.components = 4;
    s.locations = 4;
    // One matrix per instance, spread over four consecutive locations of four floats each.
    s.divisor = 1;
    Upload(s, new_count, data);
}

void EasyDrawCustom::Upload(Slot& slot, uint32_t count, const float* data) {
    if (slot.vbo == 0) {
        glGenBuffers(1, &slot.vbo);
        Assert(__FILE__, __LINE__, slot.vbo != 0);
    }
    slot.count = count;
    glBindBuffer(GL_ARRAY_BUFFER, slot.vbo);
    // count is in floats: 40 floats take 160 bytes.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * kFloatBytes, data, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void EasyDrawCustom::SetIndices(unsigned count, const uint32_t* data) {
    if (_ibo == 0) {
        glGenBuffers(1, &_ibo);
        Assert(__FILE__, __LINE__, _ibo != 0);
        // The element buffer must be recorded in the vertex array, which only Rebuild does.
        _dirty = true;
    }
    // Rebuild binds the element buffer only when the count is not zero, so a change from or to
    // zero must reach it.
    if (count != _indexCount) _dirty = true;
    _indexCount = count;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(count) * sizeof(uint32_t), data, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void EasyDrawCustom::Rebuild() {
    glBindVertexArray(_vao);
    uint32_t vertices = 0;
    uint32_t instances = 0;
    for (int i = 0; i < kSlots; ++i) {
        const Slot& s = _attributes[static_cast<size_t>(i)];
        if (s.vbo == 0) continue;
        // Per-instance streams take no part in the vertex count.
        if (s.divisor == 0) {
            // Every per-vertex stream must give the same vertex count: 40 position floats of 2
            // components and 60 normal floats of 3 components both give 20.
            const uint32_t n = s.count / static_cast<uint32_t>(s.components);
            if (vertices == 0) {
                vertices = n;
            } else if (vertices != n) {
                ExitMsgFmt(__FILE__, __LINE__, "Count {} does not match att.count {} / att.stride {}", vertices,
                           s.count, s.components);
            }
        } else {
            // Instances per stream: a 48-float matrix stream of 4 locations of 4 components gives
            // 3.
            const uint32_t m = s.count / static_cast<uint32_t>(s.locations * s.components);
            if (instances == 0) {
                instances = m;
            } else {
                Assert(__FILE__, __LINE__, instances == m);
            }
        }
        glBindBuffer(GL_ARRAY_BUFFER, s.vbo);
        // Elements are packed back to back whatever the divisor: the divisor says how often to
        // advance, not how far.
        const auto stride = static_cast<GLsizei>(s.components * s.locations * kFloatBytes);
        for (int32_t l = 0; l < s.locations; ++l) {
            const auto location = static_cast<GLuint>(i + l);
            // For a matrix slot the stride is 64 bytes and its four locations start at 0, 16, 32
            // and 48.
            const auto offset = static_cast<uintptr_t>(l * s.components) * sizeof(float);
            glEnableVertexAttribArray(location);
            glVertexAttribPointer(location, s.components, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(offset));
            glVertexAttribDivisor(location, s.divisor);
        }
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // The element buffer is bound while the vertex array is bound, so the array records it.
    if (_indexCount != 0) glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
    glBindVertexArray(0);
    _vertexCount = vertices;
    _instanceCount = instances;
    _dirty = false;
}

void EasyDrawCustom::Draw(GLenum mode) {
    if (_vao == 0) {
        glGenVertexArrays(1, &_vao);
        Assert(__FILE__, __LINE__, _vao != 0);
    }
    if (_dirty) Rebuild();
    // Without any per-vertex stream nothing is drawn, even when indices are set.
    if (_vertexCount == 0) return;
    glBindVertexArray(_vao);
    const auto index_count = static_cast<GLsizei>(_indexCount);
    const auto vertex_count = static_cast<GLsizei>(_vertexCount);
    const auto instance_count = static_cast<GLsizei>(_instanceCount);
    if (_indexCount != 0) {
        // Instanced drawing is used only from two instances; with none or one the plain call is
        // used.
        if (_instanceCount >= 2) {
            glDrawElementsInstanced(mode, index_count, GL_UNSIGNED_INT, nullptr, instance_count);
        } else {
            glDrawElements(mode, index_count, GL_UNSIGNED_INT, nullptr);
        }
    } else if (_instanceCount >= 2) {
        glDrawArraysInstanced(mode, 0, vertex_count, instance_count);
    } else {
        glDrawArrays(mode, 0, vertex_count);
    }
    glBindVertexArray(0);
}
