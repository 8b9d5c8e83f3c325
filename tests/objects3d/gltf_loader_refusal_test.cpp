// Every input the loader refuses, each with the exact text of its fatal exit. Model files are
// untrusted: the hostile ones (out-of-range accessors and indices, broken node graphs, URIs that
// leave the model's folder) must be refused before anything is read out of bounds.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "objects3d/gltf_loader.h"
#include "objects3d/gltf_test_files.h"
#include "support/encoded_image.h"
#include "support/fatal_pattern.h"
#include "support/gltf_writer.h"
#include "support/message_box_recorder.h"

namespace {

using ::testing::ContainsRegex;
using ::testing::ExitedWithCode;
using Json = nlohmann::json;

// These are the source files that fatal messages name; each case pairs its message with one of
// them through FatalMessageRegex.
constexpr const char* kLoader = "src/objects3d/gltf_loader.cpp";
constexpr const char* kAccessor = "src/objects3d/gltf_accessor.cpp";
constexpr const char* kGraph = "src/objects3d/gltf_node_graph.cpp";
constexpr const char* kFileAccess = "src/objects3d/gltf_file_access.cpp";

// Describes one refusal: a change to the shared triangle model, the source file the fatal message
// must name, and the message text itself.
struct RefusalCase {
    const char* name;
    std::function<void(GltfWriter&)> change;
    const char* source;
    // Unless message_is_prefix is set, this text is matched up to its end.
    std::string message;
    // The extension decides whether the model is written as text or as a binary file, and some
    // cases refuse the name itself.
    std::string file = "models/bad.glb";
    // The file's bytes; by default the changed triangle model in the file's format.
    std::function<std::string(const GltfWriter&)> bytes = nullptr;
    // The parser's own error text follows the message.
    bool message_is_prefix = false;
};

// These shortcuts reach the first primitive of the first mesh and the first material, which most
// cases edit.
Json& Primitive0(GltfWriter& model) { return model.json["meshes"][0]["primitives"][0]; }
Json& Material0(GltfWriter& model) { return model.json["materials"][0]; }

// Adds an animation with one sampler and the given channel. The sampler's output holds two VEC3
// values. Its key times are two scalars, or four floats as two VEC2 pairs, so a case varies only
// the channel and the key-time type.
void AddAnimation(GltfWriter& model, const Json& channel, const std::string& input_type = "SCALAR") {
    const int input =
        input_type == "SCALAR" ? model.AddFloats({0, 1}, "SCALAR") : model.AddFloats({0, 0, 1, 1}, "VEC2");
    const int output = model.AddFloats({0, 0, 0, 1, 1, 1}, "VEC3");
    model.Append("animations", {{"samplers", {{{"input", input}, {"output", output}}}}, {"channels", {channel}}});
}

// Sets datafile_mode to 1 and leaves empty.gltf as the only entry, holding no bytes.
void PackEmptyTextFile() {
    datafile_mode = 1;
    datafile_entries = {{"empty.gltf", {}, false}};
}

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* out) { *out << refusal.name; }

class GltfRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(GltfRefusalTest, EndsTheRunWithItsMessage) {
    const RefusalCase& refusal = GetParam();
    std::string pattern = FatalMessageRegex(refusal.source, refusal.message);
    // Dropping the pattern's last character removes the constraint on where the message ends, so
    // the given text only has to begin it.
    if (refusal.message_is_prefix) pattern.pop_back();
    // The model is built, written and loaded inside the death-test child, so the fatal exit ends
    // only that child. Output and message boxes are sent to stderr, where the pattern is matched.
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            GltfWriter model = TriangleModel();
            if (refusal.change) refusal.change(model);
            std::string bytes;
            if (refusal.bytes) {
                bytes = refusal.bytes(model);
            } else {
                // With no custom bytes, a .gltf name gets the JSON text form and any other name
                // gets the binary form.
                bytes = refusal.file.ends_with(".gltf") ? model.Gltf() : model.Glb();
            }
            GltfFiles files;
            SceneContent content;
            files.Load(refusal.file, bytes, content);
        },
        ExitedWithCode(1), ContainsRegex(pattern));
}

// Each entry alters the shared triangle model in one way and must draw exactly one fatal message.
// Messages are matched as written, leading spaces included, so changing the wording in the loader
// means changing the entry here.
const RefusalCase kRefusals[] = {
    // What the loader does not handle.
    {"TwoScenes", [](GltfWriter& m) { m.Append("scenes", Json::object()); }, kLoader,
     "[gltf] Don't know how to deal with 2 scenes in a file!"},
    {"NonIndexedPrimitive", [](GltfWriter& m) { Primitive0(m).erase("indices"); }, kLoader,
     "GLTF Primitive indices is less than 0, don't know what to do"},
    {"SecondUvSet",
     [](GltfWriter& m) {
         // The second UV set is well formed; it is refused by name alone.
         Primitive0(m)["attributes"]["TEXCOORD_1"] = m.AddFloats({0, 0, 1, 0, 0, 1}, "VEC2");
     },
     kLoader, "Unexpected attribute: TEXCOORD_1"},
    {"Joints", [](GltfWriter& m) { Primitive0(m)["attributes"]["JOINTS_0"] = 0; }, kLoader,
     "Unexpected attribute: JOINTS_0"},
    {"LineStrip", [](GltfWriter& m) { Primitive0(m)["mode"] = 3; }, kLoader, "Unexpected primitive mode: 3"},
    {"TwoComponentTangents",
     [](GltfWriter& m) {
         // The message counts the stride in components: a VEC2 gives 2.
         Primitive0(m)["attributes"]["TANGENT"] = m.AddFloats({0, 0, 1, 0, 0, 1}, "VEC2");
     },
     kLoader, "Unexpected stride 2"},
    {"VectorIndices",
     [](GltfWriter& m) {
         // Three 16-bit indices are packed as a single VEC3 element, and the message reports its 3
         // components.
         Primitive0(m)["indices"] = m.AddAccessor(m.AddView(RawBytes<uint16_t>({0, 1, 2})), 5123, 1, "VEC3");
     },
     kLoader, "GLTF indices have unexpected stride 3"},
    {"MorphTexcoords",
     [](GltfWriter& m) {
         // Only the attribute's name matters here; the morph data itself is valid.
         Primitive0(m)["targets"] = {{{"TEXCOORD_0", m.AddFloats({0, 0, 1, 0, 0, 1}, "VEC2")}}};
     },
     kLoader, "Uaaah, not supporting morph vec type TEXCOORD_0 yet!"},
    {"UnknownTargetPath",
     [](GltfWriter& m) {
         // The sampler and node are valid, so only the path is refused.
         AddAnimation(m, {{"sampler", 0}, {"target", {{"node", 0}, {"path", "spin"}}}});
     },
     kLoader, "    Totally unexpected target path: spin"},
    {"MissingSampler",
     [](GltfWriter& m) {
         // The channel names sampler 5 while only sampler 0 exists. The refusal comes through
         // get_animations() with the text shown.
         AddAnimation(m, {{"sampler", 5}, {"target", {{"node", 0}, {"path", "scale"}}}});
     },
     kLoader, "get_animations() failed: invalid vector subscript"},
    {"KeyTimesOfTwoComponents",
     [](GltfWriter& m) {
         // Key times given as pairs trip a bare assertion, so the message has no detail to match.
         AddAnimation(m, {{"sampler", 0}, {"target", {{"node", 0}, {"path", "scale"}}}}, "VEC2");
     },
     kLoader, "Assert failed"},
    {"SparseAccessor",
     [](GltfWriter& m) {
         // A sparse member is refused whatever it holds.
         m.json["accessors"][0]["sparse"] = {
             {"count", 1}, {"indices", {{"bufferView", 1}, {"componentType", 5123}}}, {"values", {{"bufferView", 0}}}};
     },
     kLoader, "Panic! Sparse accessor, no clue what that means"},
    {"IntegerPositions", [](GltfWriter& m) { m.json["accessors"][0]["componentType"] = 5123; }, kLoader,
     "GLTF refusing to cast integer type 5123 vector to floats"},
    {"FloatIndices", [](GltfWriter& m) { m.json["accessors"][1]["componentType"] = 5126; }, kLoader,
     "GLTF refusing to cast floating points to integers"},
    {"PbrExtras",
     [](GltfWriter& m) {
         // Under pbrMetallicRoughness, extras are refused as an unhandled value rather than
         // skipped.
         Material0(m)["pbrMetallicRoughness"] = {{"extras", {{"a", 1}}}};
     },
     kLoader, "get_materials() failed: [gltf] [materials]    Unhandled material value: extras"},
    {"PbrExtensions",
     [](GltfWriter& m) {
         // Extensions are treated the same way, even with a single harmless member.
         Material0(m)["pbrMetallicRoughness"] = {{"extensions", {{"EXT_x", {{"a", 1}}}}}};
     },
     kLoader, "get_materials() failed: [gltf] [materials]    Unhandled material value: extensions"},
    {"UnknownMaterialMember", [](GltfWriter& m) { Material0(m)["sheen"] = 1; }, kLoader,
     "get_materials() failed: [gltf] [materials]    Unhandled additional material value: sheen"},
    {"LowerCaseAlphaMode", [](GltfWriter& m) { Material0(m)["alphaMode"] = "blend"; }, kLoader,
     "get_materials() failed:   [gltf] [materials]    Unhandled alphaMode: blend"},
    {"TextureReferenceWithoutIndex",
     [](GltfWriter& m) {
         // A texture reference without "index" fails as a missing map key inside get_materials().
         Material0(m)["pbrMetallicRoughness"] = {{"baseColorTexture", {{"texCoord", 0}}}};
     },
     kLoader, "get_materials() failed: invalid map<K, T> key"},
    {"TranslationOfTwo",
     [](GltfWriter& m) {
         // A translation needs three numbers, and two trip an assertion with no detail.
         m.json["nodes"][0]["translation"] = {1, 2};
     },
     kLoader, "Assert failed"},
    {"WrongExtension", nullptr, kLoader,
     "GLTF_Loader constructor failed (models/bad.obj):\nUnexpected GLTF file extension .obj", "models/bad.obj"},
    {"NotABinaryFile", nullptr, kLoader, "Failed to load GLB: models/bad.glb", "models/bad.glb",
     [](const GltfWriter&) { return std::string("glTF but not really"); }},
    // The binary chunk declares 12 bytes where 4 follow: the buffer would be copied from past the end.
    {"BinaryChunkPastTheEnd", nullptr, kLoader, "Failed to load GLB: models/bad.glb", "models/bad.glb",
     [](const GltfWriter&) {
         // The file is written by hand, not with GltfWriter, so the chunk header can claim more
         // bytes than the file holds. The JSON declares a 6-byte buffer.
         const std::string json = R"({"asset":{"version":"2.0"},"buffers":[{"byteLength":6}]})";
         return std::string("glTF\x02\0\0\0\x58\0\0\0\x38\0\0\0JSON", 20) + json +
                std::string("\x0C\0\0\0BIN\0\xFF\xFF\xFF\xFF", 12);
     }},
    {"BrokenText", nullptr, kLoader, "Failed to load GLTF: models/bad.gltf\nErr: ", "models/bad.gltf",
     [](const GltfWriter&) { return std::string("{\"asset\": "); }, true},
    {"MissingExternalBuffer", nullptr, kLoader, "Failed to load GLTF: models/bad.gltf\nErr: File not found : gone.bin",
     "models/bad.gltf", [](const GltfWriter& m) { return m.GltfWithBufferUri("gone.bin"); }, true},
    // The decoder overruns its Huffman table for counts above 256; such JPEGs never reach it.
    {"JpegWithAnOversizedHuffmanTable",
     [](GltfWriter& m) {
         std::string jpeg = "\xFF\xD8\xFF\xC4";
         jpeg += std::string("\x00\x13\x00", 3) + std::string(16, '\xFF') + std::string(4080, '\x01');
         // Only the outcome is checked, and it is the same generic GLB failure that any image that
         // does not load produces.
         m.Append("images", {{"bufferView", m.AddView(jpeg)}, {"mimeType", "image/jpeg"}});
     },
     kLoader, "Failed to load GLB: models/bad.glb"},
    // Model images are PNG or JPEG; the decoder's other formats are not offered to model files.
    {"BmpImage",
     [](GltfWriter& m) {
         // A well-formed BMP still ends the run, with the same message as bytes that decode as
         // nothing.
         m.Append("images",
                  {{"bufferView", m.AddView(EncodeBmp(2, 2, 3, DistinctPixels(2, 2, 3)))}, {"mimeType", "image/bmp"}});
     },
     kLoader, "Failed to load GLB: models/bad.glb"},
    {"UndecodableImage",
     [](GltfWriter& m) {
         // These bytes are not an image, yet they are labelled as PNG.
         m.Append("images", {{"bufferView", m.AddView("not a picture")}, {"mimeType", "image/png"}});
     },
     kLoader, "Failed to load GLB: models/bad.glb"},

    // Values the loader must not read past, refused with a message of their own.
    {"BaseColorFactorOfThree",
     [](GltfWriter& m) {
         // The message reports the count found, 3.
         Material0(m)["pbrMetallicRoughness"] = {{"baseColorFactor", {1, 1, 1}}};
     },
     kLoader, "get_materials() failed: [gltf] [materials]    Value of baseColorFactor holds 3 numbers instead of 4"},
    {"MetallicFactorAsText",
     [](GltfWriter& m) {
         // A string in place of a number is refused by the value's name.
         Material0(m)["pbrMetallicRoughness"] = {{"metallicFactor", "high"}};
     },
     kLoader, "get_materials() failed: [gltf] [materials]    Value of metallicFactor is not a number"},
    {"MatrixOfFifteen",
     [](GltfWriter& m) { m.json["nodes"][0]["matrix"] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0}; }, kLoader,
     "GLTF node 0 has a matrix of 15 numbers"},
    {"AccessorPastItsView", [](GltfWriter& m) { m.json["accessors"][0]["count"] = 4; }, kAccessor,
     "GLTF accessor 0 (4 elements of 12 bytes every 12 bytes from offset 0) lies outside its buffer view of 36 bytes"},
    {"AccessorOffsetPastItsView", [](GltfWriter& m) { m.json["accessors"][0]["byteOffset"] = 4; }, kAccessor,
     "GLTF accessor 0 (3 elements of 12 bytes every 12 bytes from offset 4) lies outside its buffer view of 36 bytes"},
    {"AccessorCountBeyondAnyBuffer", [](GltfWriter& m) { m.json["accessors"][0]["count"] = 4611686018427387904ull; },
     kAccessor,
     "GLTF accessor 0 (4611686018427387904 elements of 12 bytes every 12 bytes from offset 0) lies outside its buffer "
     "view of 36 bytes"},
    {"ViewPastItsBuffer", [](GltfWriter& m) { m.json["bufferViews"][0]["byteLength"] = 1000; }, kAccessor,
     "GLTF buffer view 0 (offset 0, length 1000) lies outside its buffer of 44 bytes"},
    {"AccessorWithoutView", [](GltfWriter& m) { m.json["accessors"][0].erase("bufferView"); }, kAccessor,
     "GLTF accessor 0 has no buffer view"},
    {"AccessorViewOutOfRange", [](GltfWriter& m) { m.json["accessors"][0]["bufferView"] = 9; }, kAccessor,
     "GLTF accessor 0 names buffer view 9 of 2"},
    {"AccessorOutOfRange", [](GltfWriter& m) { Primitive0(m)["attributes"]["POSITION"] = 42; }, kAccessor,
     "GLTF accessor 42 does not exist (2 accessors)"},
    {"IndexPastTheVertices",
     [](GltfWriter& m) {
         // Index 3 asks for a fourth vertex of the three-vertex triangle, one past the last.
         Primitive0(m)["indices"] = m.AddIndices16({0, 1, 3});
     },
     kLoader, "GLTF primitive index 3 is out of range for 3 vertices"},
    {"IndexPastTheVerticesBesideManyNodes",
     [](GltfWriter& m) {
         Primitive0(m)["indices"] = m.AddIndices16({0, 1, 3});
         // 300 more nodes reuse mesh 0, and the same single message is expected.
         for (int i = 0; i < 300; ++i) m.Append("nodes", {{"name", "Tile"}, {"mesh", 0}});
     },
     kLoader, "GLTF primitive index 3 is out of range for 3 vertices"},
    {"AttributesOfDifferentLengths",
     [](GltfWriter& m) {
         // Two normals stand against three positions, and the message compares POSITION's 3 with
         // the others' 2.
         Primitive0(m)["attributes"]["NORMAL"] = m.AddFloats({0, 0, 1, 0, 0, 1}, "VEC3");
     },
     kLoader, "GLTF primitive attribute POSITION holds 3 vertices, the others 2"},
    {"ShortMorphTarget",
     [](GltfWriter& m) {
         // Six floats read in threes give two positions, while three vertices need nine floats.
         Primitive0(m)["targets"] = {{{"POSITION", m.AddFloats({0, 1, 0, 0, 1, 0}, "VEC3")}}};
     },
     kLoader, "GLTF morph target POSITION holds 6 floats in 3s, not 3 for each of 3 vertices"},
    {"MaterialOutOfRange", [](GltfWriter& m) { Primitive0(m)["material"] = 3; }, kLoader,
     "GLTF primitive names material 3 of 1"},
    {"MeshOutOfRange", [](GltfWriter& m) { m.json["nodes"][0]["mesh"] = 4; }, kLoader, "GLTF node 0 names mesh 4 of 1"},
    {"TextureOutOfRange",
     [](GltfWriter& m) {
         // The model has no textures, so index 2 is refused with a count of 0.
         Material0(m)["pbrMetallicRoughness"] = {{"baseColorTexture", {{"index", 2}}}};
     },
     kLoader, "GLTF texture 2 does not exist (0 textures)"},
    {"TextureWithoutImage",
     [](GltfWriter& m) {
         m.Append("textures", Json::object());
         // A texture with no source is reported as image -1, and the normal texture slot is
         // checked like the base color slot.
         Material0(m)["normalTexture"] = {{"index", 0}};
     },
     kLoader, "GLTF texture 0 names image -1 of 0"},
    {"AnimatedNodeOutOfRange",
     [](GltfWriter& m) {
         // Node 9 is named in a model of one node.
         AddAnimation(m, {{"sampler", 0}, {"target", {{"node", 9}, {"path", "scale"}}}});
     },
     kLoader, "GLTF animation channel targets node 9 of 1"},
    {"ChildOutOfRange", [](GltfWriter& m) { m.json["nodes"][0]["children"] = {7}; }, kGraph,
     "GLTF node 0 names child 7, but the file has 1 nodes"},
    {"OwnChild", [](GltfWriter& m) { m.json["nodes"][0]["children"] = {0}; }, kGraph,
     "GLTF node 0 is its own ancestor"},
    {"Cycle",
     [](GltfWriter& m) {
         // The chain 0 to 1 to 2 leads back to node 0, where the cycle is reported.
         m.json["nodes"] = {{{"children", {1}}}, {{"children", {2}}}, {{"children", {0}}}};
     },
     kGraph, "GLTF node 0 is its own ancestor"},
    {"DetachedCycle",
     [](GltfWriter& m) {
         // Node 0 stands alone, while nodes 1 and 2 are each other's child, so no root reaches
         // them. The cycle is still found and reported at node 1.
         m.json["nodes"] = {Json::object(), {{"children", {2}}}, {{"children", {1}}}};
     },
     kGraph, "GLTF node 1 is its own ancestor"},
    {"TwoParents",
     [](GltfWriter& m) {
         // Nodes 0 and 1 both list node 2, and the message names both parents in index order.
         m.json["nodes"] = {{{"children", {2}}}, {{"children", {2}}}, Json::object()};
     },
     kGraph, "GLTF node 2 is a child of both node 0 and node 1"},

    // External files stay inside the model's folder, for text and binary files alike.
    {"BufferUriClimbingOut", nullptr, kFileAccess,
     "GLTF refusing external file ../secret.bin: only files inside the model's folder are read", "models/bad.gltf",
     [](const GltfWriter& m) { return m.GltfWithBufferUri("../secret.bin"); }},
    {"BufferUriClimbingOutOfABinaryFile", nullptr, kFileAccess,
     "GLTF refusing external file sub/../../secret.bin: only files inside the model's folder are read",
     "models/bad.glb", [](const GltfWriter& m) { return m.GlbWithBufferUri("sub/../../secret.bin"); }},
    {"EncodedClimb", nullptr, kFileAccess,
     "GLTF refusing external file ..\\secret.bin: only files inside the model's folder are read", "models/bad.gltf",
     [](const GltfWriter& m) { return m.GltfWithBufferUri("%2E%2E%5Csecret.bin"); }},
    {"AbsoluteBufferUri", nullptr, kFileAccess,
     "GLTF refusing external file /etc/passwd: only files inside the model's folder are read", "models/bad.gltf",
     [](const GltfWriter& m) { return m.GltfWithBufferUri("/etc/passwd"); }},
    {"AbsoluteUriBesideAModelWithoutFolder", nullptr, kFileAccess,
     "GLTF refusing external file /etc/passwd: only files inside the model's folder are read", "bad.gltf",
     [](const GltfWriter& m) { return m.GltfWithBufferUri("/etc/passwd"); }},
    {"ImageUriClimbingOut",
     [](GltfWriter& m) {
         // This case keeps the default .glb name, so image URIs are checked the same way from a
         // binary file.
         m.Append("images", {{"uri", "../../textures/x.png"}});
     },
     kFileAccess, "GLTF refusing external file ../../textures/x.png: only files inside the model's folder are read"},
};

// Each test is named by its case's name field, so the names must be unique and usable as gtest
// test names.
INSTANTIATE_TEST_SUITE_P(Refusals, GltfRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return info.param.name; });

// These two runs fail before any model bytes exist: one names a file that is not there, the other
// loads an empty packed text file.
TEST(GltfRefusalTest, MissingFileAndEmptyPackedText) {
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            GltfFiles files;
            SceneContent content;
            GLTF_Loader("models/none.glb", content, false, DescribedTexture);
        },
        ExitedWithCode(1),
        ContainsRegex(FatalMessageRegex(kLoader,
                                        "GLTF_Loader constructor failed (models/none.glb):\nFailed to open file "
                                        "models/none.glb")));
    // As a death test, this run changes the data-file globals only inside its child process, so
    // later tests still see the defaults.
    EXPECT_EXIT(
        {
            RedirectStdoutToStderr();
            ReportMessageBoxesOnStderr();
            GltfFiles files;
            PackEmptyTextFile();
            SceneContent content;
            GLTF_Loader("empty.gltf", content, false, DescribedTexture);
        },
        ExitedWithCode(1),
        ContainsRegex(
            FatalMessageRegex(kLoader, "GLTF_Loader constructor failed (empty.gltf):\ninvalid vector subscript")));
}

}  // namespace
