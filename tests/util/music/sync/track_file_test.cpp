/*
 * Checks the binary track file format. EncodeTrackFile writes a four-byte little-endian key count
 * followed by nine unpadded bytes per key (row, float value, type byte), and TrackFilePath names a
 * track's file. ReadTrackFile reads a file back through a given I/O source. The reading tests
 * share a fixture that writes bytes into a scoped work directory and reads them through
 * DataFileSyncIo, filling a key vector and an error string. Damaged files must be refused with a
 * reason and leave the key vector untouched, and keys that were read must re-encode to the same
 * bytes.
 */
#include "util/music/sync/track_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/loose_assets.h"
#include "support/scoped_work_dir.h"
#include "util/music/sync/data_file_track.h"

namespace {

// Builds a byte string from small ints. Values above 127, such as 0xFF, are narrowed to char, so
// the string holds that raw byte.
std::string Bytes(std::initializer_list<int> values) {
    std::string bytes;
    for (const int v : values) bytes.push_back(static_cast<char>(v));
    return bytes;
}

// Count 1, key {row 16, value 2.5, linear}.
const std::string kOneKeyFile = Bytes({1, 0, 0, 0, 16, 0, 0, 0, 0x00, 0x00, 0x20, 0x40, 1});

TEST(TrackFileTest, EncodesKeysLittleEndianWithoutPadding) {
    const std::vector<SyncTrackKey> keys{{-2, -1.0f, SyncKeyRamp}, {16, 2.5f, SyncKeyLinear}};
    const std::vector<char> bytes = EncodeTrackFile(keys);
    const std::string expected =
        Bytes({2, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x80, 0xBF, 3}) + kOneKeyFile.substr(4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected);
    // No keys encode as a count of zero alone: four zero bytes.
    EXPECT_EQ(EncodeTrackFile({}), std::vector<char>(4, 0));
    // The path is the directory as given, then an underscore, the track name and ".track".
    EXPECT_EQ(TrackFilePath("data/sync_tracker/", "cameraEyeX"), "data/sync_tracker/_cameraEyeX.track");
}

class TrackFileReadTest : public ::testing::Test {
protected:
    // Writes the contents to the fixture path and reads them back, returning ReadTrackFile's
    // result; _keys and _error keep whatever that call left.
    bool Read(const std::string& contents) {
        _dir.Write("data/sync_tracker/_t.track", contents);
        return ReadTrackFile(DataFileSyncIo(), "data/sync_tracker/_t.track", &_keys, &_error);
    }

    ScopedWorkDir _dir;
    ScopedLooseAssets _assets;
    // Starts with a sentinel key, so the tests can tell a refused read, which must leave the
    // vector as it was, from one that clears or replaces it.
    std::vector<SyncTrackKey> _keys{{99, 9.0f, SyncKeyStep}};
    std::string _error;
};

TEST_F(TrackFileReadTest, ReadsTheKeysOfAnAsset) {
    ASSERT_TRUE(Read(kOneKeyFile)) << _error;
    EXPECT_EQ(_keys, (std::vector<SyncTrackKey>{{16, 2.5f, SyncKeyLinear}}));
    // A zero count is a valid file and replaces the earlier keys with an empty list.
    ASSERT_TRUE(Read(Bytes({0, 0, 0, 0})));
    EXPECT_TRUE(_keys.empty());
}

struct DamagedCase {
    const char* name;
    std::string contents;
    const char* reason;
};

TEST_F(TrackFileReadTest, RefusesDamagedFilesAndSaysWhy) {
    const std::string key = kOneKeyFile.substr(4);
    // Reasons name the key index where the data ran out. For example, two keys stated with nine
    // key bytes present ends in key 1, and a twelve-byte file, one byte short of its key, ends in
    // key 0. Rows must strictly increase, so a repeated row is refused as well as a smaller one.
    const DamagedCase cases[] = {
        {"short count", Bytes({1, 0}), "shorter than its key count"},
        {"missing key", Bytes({2, 0, 0, 0}) + key, "states 2 keys but ends in key 1"},
        {"cut key", kOneKeyFile.substr(0, 12), "states 1 keys but ends in key 0"},
        {"huge count", Bytes({0xFF, 0xFF, 0xFF, 0x7F}) + key, "states 2147483647 keys but ends in key 1"},
        {"negative count", Bytes({0xFF, 0xFF, 0xFF, 0xFF}), "negative key count -1"},
        {"rows out of order", Bytes({2, 0, 0, 0}) + key + Bytes({3, 0, 0, 0, 0, 0, 0, 0, 0}),
         "key 1 on row 3 is not after row 16"},
        {"same row twice", Bytes({2, 0, 0, 0}) + key + key, "key 1 on row 16 is not after row 16"},
    };
    for (const DamagedCase& c : cases) {
        EXPECT_FALSE(Read(c.contents)) << c.name;
        // Every reason must follow this one prefix, which names the file path.
        EXPECT_EQ(_error, std::string("Track file 'data/sync_tracker/_t.track' is damaged: ") + c.reason) << c.name;
        EXPECT_EQ(_keys, (std::vector<SyncTrackKey>{{99, 9.0f, SyncKeyStep}})) << c.name;
    }
}

TEST_F(TrackFileReadTest, KeepsKeysOfEveryTypeByteAndValueAsTheyStand) {
    struct Case {
        const char* name;
        std::string value_and_type;  // little-endian float bits, then the type byte
        uint32_t value_bits;
        int32_t type;  // the byte widened as a signed byte
    };
    const Case cases[] = {
        {"type 4", Bytes({0, 0, 0x80, 0x3F, 4}), 0x3F800000, 4},
        {"type 255", Bytes({0, 0, 0x80, 0x3F, 0xFF}), 0x3F800000, -1},
        {"type 128", Bytes({0, 0, 0x80, 0x3F, 0x80}), 0x3F800000, -128},
        {"quiet NaN", Bytes({0, 0, 0xC0, 0x7F, 1}), 0x7FC00000, SyncKeyLinear},
        {"NaN with payload", Bytes({0x01, 0, 0x80, 0xFF, 4}), 0xFF800001, 4},
        {"minus infinity", Bytes({0, 0, 0x80, 0xFF, 0}), 0xFF800000, SyncKeyStep},
    };
    for (const Case& c : cases) {
        // Key 0 is the odd one, key 1 a plain {row 16, 2.5, linear}.
        const std::string file = Bytes({2, 0, 0, 0, 0xFC, 0xFF, 0xFF, 0xFF}) + c.value_and_type + kOneKeyFile.substr(4);
        ASSERT_TRUE(Read(file)) << c.name << ": " << _error;
        ASSERT_EQ(_keys.size(), 2u) << c.name;
        uint32_t bits = 0;
        // The float's bits are copied out because NaN compares unequal to itself and == cannot see
        // payload bits.
        std::memcpy(&bits, &_keys[0].value, sizeof(bits));
        EXPECT_EQ(_keys[0].row, -4) << c.name;
        EXPECT_EQ(bits, c.value_bits) << c.name;
        EXPECT_EQ(_keys[0].type, c.type) << c.name;
        EXPECT_EQ(_keys[1], (SyncTrackKey{16, 2.5f, SyncKeyLinear})) << c.name;
        // Written back, the file is the same bytes.
        const std::vector<char> encoded = EncodeTrackFile(_keys);
        EXPECT_EQ(std::string(encoded.begin(), encoded.end()), file) << c.name;
    }
}

TEST_F(TrackFileReadTest, FilesThatCannotBeOpened) {
    // The asset reader throws for what it cannot deliver; the C library's files just fail.
    EXPECT_THROW(Read(""), std::runtime_error);
    EXPECT_THROW(ReadTrackFile(DataFileSyncIo(), "data/sync_tracker/_none.track", &_keys, &_error), std::runtime_error);
    // Through StdioSyncIo, a missing file returns false with a message instead of throwing.
    EXPECT_FALSE(ReadTrackFile(StdioSyncIo(), "data/sync_tracker/_none.track", &_keys, &_error));
    EXPECT_EQ(_error, "Track file 'data/sync_tracker/_none.track' cannot be opened or is empty");
    // A FIFO in a track's place is refused at once instead of waiting for a writer.
    std::filesystem::create_directories("data/sync_tracker");
    // mkfifo must succeed for the check below to mean anything; 0600 gives only the owner read and
    // write.
    ASSERT_EQ(mkfifo("data/sync_tracker/_fifo.track", 0600), 0);
    EXPECT_FALSE(ReadTrackFile(StdioSyncIo(), "data/sync_tracker/_fifo.track", &_keys, &_error));
    EXPECT_EQ(_error, "Track file 'data/sync_tracker/_fifo.track' cannot be opened or is empty");

    // 18 + 1 + 240 + 6 = 265 characters, past the 259-character limit named in the message.
    const std::string long_path = TrackFilePath("data/sync_tracker/", std::string(240, 'x'));
    EXPECT_FALSE(ReadTrackFile(DataFileSyncIo(), long_path, &_keys, &_error));
    EXPECT_EQ(_error, "Track file path '" + long_path + "' is longer than 259 characters");
    // WriteTrackFile refuses the same path, returning false.
    EXPECT_FALSE(WriteTrackFile(long_path, {}));
}

}  // namespace
