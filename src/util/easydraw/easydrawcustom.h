#pragma once

#include <array>
#include <cstdint>

#include <GL/glew.h>

// A vertex array built from float streams at fixed attribute locations, drawn with any primitive
// mode; instanced when per-instance streams say so. Streams are copied into GL buffers at upload;
// the attribute layout is rebuilt at the next draw only when a stream's shape changed.
class EasyDrawCustom {
public:
    static constexpr int kSlots = 32;

    struct Slot {
        int32_t components = 0;
        uint32_t count = 0;
        GLuint vbo = 0;
        // 0: one element per vertex; n >= 1: per instance, advancing every n instances.
        uint32_t divisor = 0;
        // Consecutive locations one element covers: 1, or 4 for a matrix.
        int32_t locations = 1;
    };

    EasyDrawCustom() = default;
    ~EasyDrawCustom();
    EasyDrawCustom(const EasyDrawCustom&) = delete;
    EasyDrawCustom& operator=(const EasyDrawCustom&) = delete;

    // count floats of components (1 to 4) each, for locations from slot on.
    void SetAttribute(int slot, unsigned components, unsigned count, const float* data, int divisor);
    // Per-instance 4 x 4 matrices, 16 floats each, column by column, at locations slot to slot + 3.
    void SetMat4Attribute(int slot, int count, const float* data);
    void SetIndices(unsigned count, const uint32_t* data);
    // Draws nothing while there is no per-vertex stream.
    void Draw(GLenum mode);

    uint32_t GetVertexCount() const { return _vertexCount; }
    uint32_t GetInstanceCount() const { return _instanceCount; }
    bool IsDirty() const { return _dirty; }
    GLuint GetVao() const { return _vao; }
    const Slot& GetSlot(int slot) const { return _attributes.at(static_cast<size_t>(slot)); }

private:
    // The slot a stream goes into; a stream beyond the driver's attribute locations ends the run.
    Slot& CheckedSlot(int slot, int32_t locations);
    void Upload(Slot& slot, uint32_t count, const float* data);
    void Rebuild();

    bool _dirty = true;
    uint32_t _vertexCount = 0;
    uint32_t _instanceCount = 0;
    GLuint _vao = 0;
    std::array<Slot, kSlots> _attributes{};
    uint32_t _indexCount = 0;
    GLuint _ibo = 0;
};
