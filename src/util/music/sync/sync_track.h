#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// How a key's value moves towards the next key's. Keys of any other type are stored as they come
// and read as 0 between them and the next key.
enum SyncKeyType : int32_t {
    SyncKeyStep = 0,
    SyncKeyLinear = 1,
    SyncKeySmooth = 2,
    SyncKeyRamp = 3,
};

struct SyncTrackKey {
    int32_t row = 0;
    float value = 0.0f;
    int32_t type = SyncKeyStep;

    bool operator==(const SyncTrackKey&) const = default;
};

// One named curve: keys sorted by ascending row, at most one key per row.
class SyncTrack {
public:
    explicit SyncTrack(std::string name) : _name(std::move(name)) {}

    const std::string& Name() const { return _name; }
    const std::vector<SyncTrackKey>& Keys() const { return _keys; }

    // The value at a fractional row: the first key's value before it, the last key's after it,
    // interpolated by the earlier key's type in between (0 for an unknown type); 0 without keys.
    float GetValue(double row) const;
    // Stores the key, replacing the key on the same row.
    void SetKey(const SyncTrackKey& key);
    // Stores the keys as SetKey would one after another in this order, while moving each stored
    // key at most once; empties the list.
    void MergeKeys(std::vector<SyncTrackKey>* keys);
    // Removes the key on that row; false when the row holds none.
    bool DeleteKey(int32_t row);
    void ClearKeys() { _keys.clear(); }
    // Takes keys that are already sorted with one key per row.
    void SetKeys(std::vector<SyncTrackKey> keys) { _keys = std::move(keys); }

private:
    // Index of the key on row, or, when there is none, minus one minus the index it would go to.
    std::ptrdiff_t FindKey(int32_t row) const;

    std::string _name;
    std::vector<SyncTrackKey> _keys;
};
