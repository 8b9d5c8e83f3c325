/*
 * Loads glTF models built with GltfWriter, starting from TriangleModel, into a SceneContent and
 * checks the materials, meshes, primitives, nodes, animations and textures that come out. Each
 * test edits the writer's JSON, serialises it as .glb or .gltf and hands the bytes to
 * GltfFiles::Load, which writes the file and runs GLTF_Loader with DescribedTexture, so no GL
 * context is needed. Loading several times into the fixture's shared _content shows that each load
 * is appended after what is already there. Mesh, primitive, material and node indices are offset
 * by the earlier loads, and names are made unique. Tests that need an empty scene for every load
 * declare a local SceneContent instead.
 */
#include "objects3d/gltf_loader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

#include "objects3d/gltf_test_files.h"
#include "support/encoded_image.h"
#include "support/gltf_writer.h"
#include "util/data/data.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Copies the node names in content order, so a test can compare the whole node list in one
// matcher.
std::vector<std::string> NodeNames(const SceneContent& content) {
    std::vector<std::string> names;
    for (const auto& node : content.nodes) names.push_back(node->name);
    return names;
}

// _files gives each test its own working folder for the model files. _content persists across the
// loads of one test, which is what the rebasing tests rely on.
class GltfLoaderTest : public ::testing::Test {
protected:
    GltfFiles _files;
    SceneContent _content;
};

TEST_F(GltfLoaderTest, BinaryAndTextFilesGiveTheSameContent) {
    const GltfWriter model = TriangleModel();
    // The same model goes through both container formats, each into its own empty content, so any
    // difference comes from the parser and not from earlier loads.
    for (const auto& [name, bytes] : {std::pair{"models/tri.glb", model.Glb()}, {"models/tri.gltf", model.Gltf()}}) {
        SCOPED_TRACE(name);
        SceneContent content;
        _files.Load(name, bytes, content);

        ASSERT_EQ(content.materials.size(), 1u);
        EXPECT_EQ(content.materials[0]->name, "Red");
        // Values the file does not give keep the preset's, not glTF's defaults.
        EXPECT_EQ(content.materials[0]->roughness, 0.9f);
        EXPECT_EQ(content.materials[0]->metallic, 0.1f);
        EXPECT_TRUE(content.materials[0]->double_sided);

        ASSERT_EQ(content.meshes.size(), 1u);
        EXPECT_EQ(content.meshes[0]->name, "Tri");
        EXPECT_THAT(content.meshes[0]->primitive_indices, ElementsAre(0u));
        ASSERT_EQ(content.primitives.size(), 1u);
        const Primitive& primitive = *content.primitives[0];
        // The mesh holds the very object stored in content.primitives, not a copy, so edits
        // through either reach the same primitive.
        EXPECT_EQ(content.meshes[0]->primitives[0].get(), &primitive);
        EXPECT_THAT(primitive.positions, ElementsAre(0, 0, 0, 1, 0, 0, 0, 1, 0));
        EXPECT_EQ(primitive.position_stride, 3);
        EXPECT_EQ(primitive.normal_stride, 0);
        EXPECT_THAT(primitive.indices, ElementsAre(0u, 1u, 2u));
        EXPECT_EQ(primitive.index_stride, 1);
        EXPECT_EQ(primitive.primitive_mode, static_cast<GLenum>(GL_TRIANGLES));
        EXPECT_EQ(primitive.material_index, 0u);
        EXPECT_EQ(primitive.material, content.materials[0]);
        // A freshly loaded primitive is flagged as having changed vertex data.
        EXPECT_TRUE(primitive.vertex_data_changed);

        // Index 0 is always the content's "Master node". The file's node is named after the file
        // stem ("tri", with folder and extension dropped) joined by a dash to its own name, and it
        // hangs under the master node.
        EXPECT_THAT(NodeNames(content), ElementsAre("Master node", "tri-Cube"));
        EXPECT_THAT(content.nodes[0]->children, ElementsAre(1u));
        EXPECT_EQ(content.nodes[1]->parent, 0);
        EXPECT_THAT(content.nodes[1]->meshes, ElementsAre(0u));
        // A node whose file gives no transform gets a single identity matrix.
        EXPECT_EQ(content.nodes[1]->transforms, std::vector<glm::mat4>{glm::mat4(1.0f)});
    }
}

// Adding "Blue" gives the file two materials, and the primitive uses the second. Three loads into
// one content must give three copies of everything, with every index pointing into its own load's
// share.
TEST_F(GltfLoaderTest, EveryLoadIsRebasedOntoWhatTheContentHolds) {
    GltfWriter model = TriangleModel();
    model.Append("materials", {{"name", "Blue"}});
    model.json["meshes"][0]["primitives"][0]["material"] = 1;
    const std::string bytes = model.Glb();
    // The name "cube_flat.glb" is used for all three loads, so the node names have to be numbered
    // to stay unique.
    for (int i = 0; i < 3; ++i) _files.Load("cube_flat.glb", bytes, _content);

    EXPECT_THAT(NodeNames(_content),
                ElementsAre("Master node", "cube_flat-Cube", "cube_flat-Cube-1", "cube_flat-Cube-2"));
    EXPECT_THAT(_content.nodes[0]->children, ElementsAre(1u, 2u, 3u));
    // Two materials per load and no default material, since the primitive names one: 3 × 2 = 6.
    ASSERT_EQ(_content.materials.size(), 6u);
    for (uint32_t load = 0; load < 3; ++load) {
        // Load k's materials start at 2k, so its Blue is at 2k + 1: indices 1, 3 and 5 for loads
        // 0, 1 and 2.
        EXPECT_EQ(_content.primitives[load]->material_index, 2 * load + 1);
        EXPECT_EQ(_content.primitives[load]->material->name, "Blue");
        EXPECT_THAT(_content.meshes[load]->primitive_indices, ElementsAre(load));
        EXPECT_THAT(_content.nodes[load + 1]->meshes, ElementsAre(load));
    }
}

// The file's nodes are X, X and X-1. Every clash starts the suffix search again at -1. The first
// load gives s-X, s-X-1 (s-X is taken) and s-X-1-1 (s-X-1 is taken). The second gives s-X-2, s-X-3
// and s-X-1-2.
TEST_F(GltfLoaderTest, UniqueNamesCountFromTheFirstCandidate) {
    GltfWriter model = TriangleModel();
    model.json["nodes"] = {{{"name", "X"}}, {{"name", "X"}}, {{"name", "X-1"}}};
    _files.Load("s.glb", model.Glb(), _content);
    _files.Load("s.glb", model.Glb(), _content);
    EXPECT_THAT(NodeNames(_content),
                ElementsAre("Master node", "s-X", "s-X-1", "s-X-1-1", "s-X-2", "s-X-3", "s-X-1-2"));
}

// The file's nodes are Cube (0), Lamp (1) and Base (2), with Lamp a child of Base. With wrap set,
// a node named after the file stem goes first, and the file's top nodes, Cube and Base, become its
// children.
TEST_F(GltfLoaderTest, WrapPutsTheFilesTopNodesUnderANodeNamedAfterTheFile) {
    GltfWriter model = TriangleModel();
    model.Append("nodes", {{"name", "Lamp"}});
    model.Append("nodes", {{"name", "Base"}, {"children", {1}}});
    const std::string bytes = model.Glb();
    _files.Load("data/models/Probe5_textured.glb", bytes, _content, true);
    _files.Load("data/models/Probe5_textured.glb", bytes, _content, true);

    EXPECT_THAT(NodeNames(_content),
                ElementsAre("Master node", "Probe5_textured", "Probe5_textured-Cube", "Probe5_textured-Lamp",
                            "Probe5_textured-Base", "Probe5_textured-1", "Probe5_textured-Cube-1",
                            "Probe5_textured-Lamp-1", "Probe5_textured-Base-1"));
    // Only the two wrap nodes sit under the master node. The second one, at content index 5, is
    // named "Probe5_textured-1".
    EXPECT_THAT(_content.nodes[0]->children, ElementsAre(1u, 5u));
    EXPECT_THAT(_content.nodes[1]->children, ElementsAre(2u, 4u));
    EXPECT_THAT(_content.nodes[4]->children, ElementsAre(3u));
    // File node 1 (Lamp) lands at content 3 and keeps Base, now content 4, as its parent. Each
    // file index is offset by 2: the master node plus the wrap node.
    EXPECT_EQ(_content.nodes[3]->parent, 4);
    EXPECT_THAT(_content.nodes[5]->children, ElementsAre(6u, 8u));
    EXPECT_THAT(_content.nodes[8]->children, ElementsAre(7u));
    EXPECT_EQ(_content.nodes[5]->parent, 0);
    EXPECT_EQ(_content.nodes[6]->parent, 5);
}

// Four materials: the first unnamed, with values and extensions, then a named Glass, an unnamed
// opaque one, and one whose name holds control characters.
TEST_F(GltfLoaderTest, MaterialValuesAndNames) {
    GltfWriter model = TriangleModel();
    model.json["materials"] = {
        {{"pbrMetallicRoughness", {{"baseColorFactor", {0.5, 0.25, 1.0, 0.75}}, {"metallicFactor", 0.3}}},
         {"alphaMode", "MASK"},
         {"alphaCutoff", 0.4},
         {"extensions", {{"KHR_materials_emissive_strength", {{"emissiveStrength", 2.0}}}}},
         {"extras", {{"note", "kept out"}}}},
        {{"name", "Glass"},
         {"pbrMetallicRoughness", {{"roughnessFactor", 0.05}}},
         {"alphaMode", "BLEND"},
         {"doubleSided", false},
         {"emissiveFactor", {0.1, 0.2, 0.3}}},
        {{"alphaMode", "OPAQUE"}},
        // A name is data: a line break must not carry the rest into generated shader text.
        {{"name", "Evil\n#define PI 3\r\t\x7f"}},
    };
    _files.Load("data/models/mats.glb", model.Glb(), _content);

    ASSERT_EQ(_content.materials.size(), 4u);
    const Material& first = *_content.materials[0];
    // An unnamed material takes the whole file path as given, not just the stem as node names do,
    // followed by "_material" and a counter.
    EXPECT_EQ(first.name, "data/models/mats.glb_material0");
    EXPECT_EQ(first.base_color, glm::vec4(0.5f, 0.25f, 1.0f, 0.75f));
    EXPECT_EQ(first.metallic, 0.3f);
    // The file sets only metallicFactor, so roughness keeps the preset's 0.9.
    EXPECT_EQ(first.roughness, 0.9f);
    EXPECT_EQ(first.alpha_mode, AlphaMode::MASK);
    EXPECT_EQ(first.alpha_cutoff, 0.4f);
    const Material& glass = *_content.materials[1];
    EXPECT_EQ(glass.name, "Glass");
    EXPECT_EQ(glass.roughness, 0.05f);
    // For Glass it is the other way round: only roughness comes from the file, and metallic stays
    // at the preset's 0.1.
    EXPECT_EQ(glass.metallic, 0.1f);
    EXPECT_EQ(glass.alpha_mode, AlphaMode::BLEND);
    EXPECT_FALSE(glass.double_sided);
    EXPECT_EQ(glass.emissive_color, glm::vec3(0.1f, 0.2f, 0.3f));
    // With no baseColorFactor, the base colour stays the preset's opaque white.
    EXPECT_EQ(glass.base_color, glm::vec4(1.0f));
    // Unnamed materials are counted on their own, whatever named ones lie between them.
    EXPECT_EQ(_content.materials[2]->name, "data/models/mats.glb_material1");
    EXPECT_EQ(_content.materials[2]->alpha_mode, AlphaMode::OPAQUE);
    // The newline, carriage return, tab and DEL are all dropped, and the pieces around them are
    // joined, so the name keeps its visible text on one line.
    EXPECT_EQ(_content.materials[3]->name, "Evil#define PI 3");
}

// The primitive names no material, and the file is loaded twice.
TEST_F(GltfLoaderTest, PrimitiveWithoutMaterialTakesTheContentsDefault) {
    GltfWriter model = TriangleModel();
    model.json["meshes"][0]["primitives"][0].erase("material");
    _files.Load("tri.glb", model.Glb(), _content);
    _files.Load("tri.glb", model.Glb(), _content);

    // The first load adds its Red at 0 and then a DefaultWhite at 1 for the primitive that lacks a
    // material. The second load adds only its Red at 2 and reuses index 1, giving three materials,
    // not four.
    ASSERT_EQ(_content.materials.size(), 3u);
    EXPECT_EQ(_content.default_material_index, 1);
    EXPECT_EQ(_content.materials[1]->name, "DefaultWhite");
    for (const auto& primitive : _content.primitives) {
        EXPECT_EQ(primitive->material_index, 1u);
        EXPECT_EQ(primitive->material, _content.materials[1]);
    }
}

// Each attribute list keeps its file component count as its stride. The only exception is TANGENT:
// its fourth float, the sign, is dropped, so 12 floats become 9 with stride 3.
TEST_F(GltfLoaderTest, AttributesKeepTheirComponentsAndTangentsLoseTheirSign) {
    GltfWriter model = TriangleModel();
    auto& attributes = model.json["meshes"][0]["primitives"][0]["attributes"];
    attributes["NORMAL"] = model.AddFloats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3");
    attributes["TEXCOORD_0"] = model.AddFloats({0, 0, 1, 0, 0, 1}, "VEC2");
    attributes["COLOR_0"] = model.AddFloats({1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f}, "VEC4");
    attributes["TANGENT"] = model.AddFloats({1, 2, 3, -1, 4, 5, 6, 1, 7, 8, 9, -1}, "VEC4");
    _files.Load("tri.glb", model.Glb(), _content);

    const Primitive& primitive = *_content.primitives[0];
    EXPECT_THAT(primitive.normals, ElementsAre(0, 0, 1, 0, 0, 1, 0, 0, 1));
    EXPECT_EQ(primitive.normal_stride, 3);
    EXPECT_THAT(primitive.texcoords, ElementsAre(0, 0, 1, 0, 0, 1));
    EXPECT_EQ(primitive.texcoord_stride, 2);
    EXPECT_THAT(primitive.colors, ElementsAre(1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f));
    EXPECT_EQ(primitive.color_stride, 4);
    EXPECT_THAT(primitive.tangents, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(primitive.tangent_stride, 3);
}

// Every vertex is six floats (24 bytes): a position, then a normal starting 12 bytes in. The
// loader must step by the view's stride and not read the floats one after another.
TEST_F(GltfLoaderTest, DoublesAreNarrowedAndInterleavedViewsGatheredElementByElement) {
    GltfWriter model = TriangleModel();
    // POSITION and NORMAL interleaved in one view of 24-byte vertices.
    const std::vector<float> vertices = {0, 0, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0, 0, 3, 0, 1, 0, 0};
    // The 24 is the view's byte stride.
    const int view = model.AddView(RawBytes(vertices), 24);
    auto& attributes = model.json["meshes"][0]["primitives"][0]["attributes"];
    attributes["POSITION"] = model.AddAccessor(view, 5126, 3, "VEC3");
    attributes["NORMAL"] = model.AddAccessor(view, 5126, 3, "VEC3", 12);
    attributes["TEXCOORD_0"] =
        model.AddAccessor(model.AddView(RawBytes(std::vector<double>{0.5, 0.25, 1, 0, 0, 1})), 5130, 3, "VEC2");
    _files.Load("tri.glb", model.Glb(), _content);

    const Primitive& primitive = *_content.primitives[0];
    // Gathered element by element: vertex 1 is floats 6–8 (2, 0, 0) and vertex 2 is floats 12–14
    // (0, 3, 0). The normals come from floats 3–5, 9–11 and 15–17.
    EXPECT_THAT(primitive.positions, ElementsAre(0, 0, 0, 2, 0, 0, 0, 3, 0));
    EXPECT_THAT(primitive.normals, ElementsAre(0, 0, 1, 0, 1, 0, 1, 0, 0));
    EXPECT_EQ(primitive.position_stride, 3);
    EXPECT_THAT(primitive.texcoords, ElementsAre(0.5f, 0.25f, 1, 0, 0, 1));
}

// Views without gaps are copied whole, interleaved ones element by element (tangents dropping
// their fourth float on the way): both give the same lists.
TEST_F(GltfLoaderTest, InterleavedViewsGiveWhatViewsWithoutGapsGive) {
    // One attribute per case: its accessor type, its component count, a member pointer to the
    // Primitive list that receives it, the values written, and the list expected back.
    struct Case {
        const char* attribute;
        const char* type;
        size_t components;
        VertexList<float> Primitive::*list;
        std::vector<float> values;
        std::vector<float> expected;
    };
    // Only the tangent case expects something other than its input: each element loses its fourth
    // float.
    const Case cases[] = {
        {"TEXCOORD_0", "VEC2", 2, &Primitive::texcoords, {0.5f, 0.25f, 1, 0, 0, 1}, {0.5f, 0.25f, 1, 0, 0, 1}},
        {"NORMAL", "VEC3", 3, &Primitive::normals, {0, 0, 1, 0, 1, 0, 1, 0, 0}, {0, 0, 1, 0, 1, 0, 1, 0, 0}},
        {"COLOR_0", "VEC4", 4, &Primitive::colors, {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f},
         {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0.5f}},
        {"TANGENT", "VEC4", 4, &Primitive::tangents, {1, 2, 3, -1, 4, 5, 6, 1, 7, 8, 9, -1}, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
    };
    for (const Case& c : cases) {
        for (const bool interleaved : {false, true}) {
            GltfWriter model = TriangleModel();
            int accessor = 0;
            if (interleaved) {
                // Two floats of another attribute after each element.
                std::vector<float> view;
                // Three elements, each followed by two filler floats of 99. The filler must never
                // show up in the result.
                for (size_t i = 0; i < 3; ++i) {
                    const auto element = c.values.begin() + static_cast<std::ptrdiff_t>(i * c.components);
                    view.insert(view.end(), element, element + static_cast<std::ptrdiff_t>(c.components));
                    view.insert(view.end(), {99, 99});
                }
                // The stride counts the element plus the two fillers, in bytes. For VEC2 that is
                // (2 + 2) × 4 = 16, and for VEC4 it is (4 + 2) × 4 = 24.
                const int stride = static_cast<int>((c.components + 2) * sizeof(float));
                accessor = model.AddAccessor(model.AddView(RawBytes(view), stride), 5126, 3, c.type);
            } else {
                accessor = model.AddFloats(c.values, c.type);
            }
            model.json["meshes"][0]["primitives"][0]["attributes"][c.attribute] = accessor;
            SceneContent content;
            _files.Load("tri.glb", model.Glb(), content);
            // .* picks the case's list out of the loaded primitive, so one expectation serves all
            // four attributes.
            EXPECT_THAT((*content.primitives[0]).*c.list, ElementsAreArray(c.expected))
                << c.attribute << (interleaved ? " interleaved" : " without gaps");
        }
    }
}

TEST_F(GltfLoaderTest, IndicesOfEverySizeAreWidenedTo32Bits) {
    GltfWriter model = TriangleModel();
    std::vector<float> grid;
    // Three hundred positions, so every index used below, up to 299, points at a real vertex.
    for (int i = 0; i < 300; ++i) grid.insert(grid.end(), {static_cast<float>(i), 0, 0});
    model.json["meshes"][0]["primitives"][0]["attributes"]["POSITION"] = model.AddFloats(grid, "VEC3");
    // The cases cover 8-, 16- and 32-bit indices, including values that need the full width: 255
    // in one byte, 299 and 256 in two.
    const std::vector<std::pair<int, std::vector<uint32_t>>> cases = {
        {model.AddIndices8({0, 200, 255}), {0, 200, 255}},
        {model.AddIndices16({299, 256, 1}), {299, 256, 1}},
        {model.AddIndices32({7, 298, 3}), {7, 298, 3}},
        // Signed bytes are widened without sign.
        {model.AddAccessor(model.AddView(std::string("\x05\xC8\x02", 3)), 5120, 3, "SCALAR"), {5, 200, 2}},
    };
    // The one writer is reused, and each case swaps only the primitive's indices accessor before
    // serialising again.
    for (const auto& [accessor, expected] : cases) {
        model.json["meshes"][0]["primitives"][0]["indices"] = accessor;
        SceneContent content;
        _files.Load("grid.glb", model.Glb(), content);
        EXPECT_THAT(content.primitives[0]->indices, ElementsAreArray(expected));
    }
}

TEST_F(GltfLoaderTest, ModesOtherThanLineStripAreKept) {
    GltfWriter model = TriangleModel();
    // Mode 3 is left out of the list, following the test name. The six modes listed must come
    // through as the same GLenum number.
    for (const int mode : {0, 1, 2, 4, 5, 6}) {
        model.json["meshes"][0]["primitives"][0]["mode"] = mode;
        SceneContent content;
        _files.Load("tri.glb", model.Glb(), content);
        EXPECT_EQ(content.primitives[0]->primitive_mode, static_cast<GLenum>(mode));
    }
}

// One node uses a matrix, one uses translation, rotation and scale, and one carries a mesh and
// morph weights. The first node lists its children in reverse file order.
TEST_F(GltfLoaderTest, NodeTransformsChildrenAndWeights) {
    GltfWriter model = TriangleModel();
    model.json["nodes"] = {
        {{"name", "Matrix"}, {"matrix", {1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 3, 0, 4, 5, 6, 1}}, {"children", {2, 1}}},
        {{"translation", {1, 2, 3}}, {"rotation", {0, 0.70710678, 0, 0.70710678}}, {"scale", {2, 2, 2}}},
        {{"name", "Plain"}, {"mesh", 0}, {"weights", {0.25, 0.5}}},
    };
    _files.Load("tree.glb", model.Glb(), _content);
    _files.Load("tree.glb", model.Glb(), _content);

    // The node without a name is named after its content index: "tree-2" on the first load and
    // "tree-5" on the second.
    EXPECT_THAT(NodeNames(_content), ElementsAre("Master node", "tree-Matrix", "tree-2", "tree-Plain", "tree-Matrix-1",
                                                 "tree-5", "tree-Plain-1"));
    glm::mat4 matrix(1.0f);
    matrix[1][1] = 2;
    matrix[2][2] = 3;
    // glm matrices are column-major, so the last four values of the file's matrix, the
    // translation, form column 3.
    matrix[3] = glm::vec4(4, 5, 6, 1);
    EXPECT_EQ(_content.nodes[1]->transforms[0], matrix);
    const glm::mat4 trs = glm::scale(
        glm::translate(glm::mat4(1.0f), glm::vec3(1, 2, 3)) * glm::mat4_cast(glm::quat(0.70710678f, 0, 0.70710678f, 0)),
        glm::vec3(2));
    EXPECT_EQ(_content.nodes[2]->transforms[0], trs);
    EXPECT_EQ(_content.nodes[3]->transforms[0], glm::mat4(1.0f));
    EXPECT_THAT(_content.nodes[3]->morph_weights, ElementsAre(0.25f, 0.5f));

    // Children keep their file order: file children 2 and 1 become content nodes 3 and 2.
    EXPECT_THAT(_content.nodes[1]->children, ElementsAre(3u, 2u));
    EXPECT_THAT(_content.nodes[4]->children, ElementsAre(6u, 5u));
    EXPECT_EQ(_content.nodes[2]->parent, 1);
    EXPECT_EQ(_content.nodes[6]->parent, 4);
    // Only file node 0 has no parent, so each load adds exactly one child to the master node.
    EXPECT_THAT(_content.nodes[0]->children, ElementsAre(1u, 4u));
}

// Files with hundreds of nodes name and place them while the vertex data is copied; a second
// load of the same file is rebased and numbered as with few nodes.
TEST_F(GltfLoaderTest, ManyNodesArePlacedWhileTheVertexDataIsCopied) {
    // 400 tiles, each using mesh 0 with translation (i, 0, 0), all children of a Floor node that
    // is appended last.
    constexpr int kTiles = 400;
    GltfWriter model = TriangleModel();
    nlohmann::json tiles = nlohmann::json::array();
    for (int i = 0; i < kTiles; ++i) {
        model.Append("nodes", {{"name", "Tile"}, {"mesh", 0}, {"translation", {i, 0, 0}}});
        tiles.push_back(i + 1);
    }
    model.Append("nodes", {{"name", "Floor"}, {"children", tiles}});
    const std::string bytes = model.Glb();
    _files.Load("floor.glb", bytes, _content, true);
    _files.Load("floor.glb", bytes, _content, true);

    // Per load: the wrap node, Cube, the tiles and Floor.
    constexpr size_t kPerLoad = kTiles + 3;
    // 1 master node plus two loads of 403 nodes each: 807.
    ASSERT_EQ(_content.nodes.size(), 1 + 2 * kPerLoad);
    for (const size_t load : {size_t{0}, size_t{1}}) {
        // Load 1's wrap node sits at 1 + 403 = 404, and its Floor at 404 + 402 = 806.
        const size_t wrap = 1 + load * kPerLoad;
        const std::string suffix = load == 0 ? "" : "-1";
        EXPECT_EQ(_content.nodes[wrap]->name, "floor" + suffix);
        EXPECT_EQ(_content.nodes[wrap + 1]->name, "floor-Cube" + suffix);
        const size_t floor = wrap + kPerLoad - 1;
        EXPECT_EQ(_content.nodes[floor]->name, "floor-Floor" + suffix);
        EXPECT_EQ(_content.nodes[floor]->parent, static_cast<int32_t>(wrap));
        ASSERT_EQ(_content.nodes[floor]->children.size(), static_cast<size_t>(kTiles));
        for (const size_t tile : {size_t{0}, size_t{1}, size_t{kTiles - 1}}) {
            const SceneNode& node = *_content.nodes[wrap + 2 + tile];
            // Tile names keep counting across loads. The first load takes Tile and Tile-1 to
            // Tile-399, so the second load's first tile becomes Tile-400.
            const size_t number = load * kTiles + tile;
            EXPECT_EQ(node.name, number == 0 ? "floor-Tile" : "floor-Tile-" + std::to_string(number));
            EXPECT_EQ(node.parent, static_cast<int32_t>(floor));
            EXPECT_EQ(_content.nodes[floor]->children[tile], wrap + 2 + tile);
            EXPECT_THAT(node.meshes, ElementsAre(static_cast<uint32_t>(load)));
            // Column 3 of the tile's matrix holds its translation, so tile i sits at x = i.
            EXPECT_EQ(node.transforms[0][3], glm::vec4(static_cast<float>(tile), 0, 0, 1));
        }
    }
    // All 800 tiles share the two meshes, one per load, so there are only two primitives.
    ASSERT_EQ(_content.primitives.size(), 2u);
    for (const auto& primitive : _content.primitives) {
        EXPECT_THAT(primitive->positions, ElementsAre(0, 0, 0, 1, 0, 0, 0, 1, 0));
        EXPECT_THAT(primitive->indices, ElementsAre(0u, 1u, 2u));
    }
}

// The first morph target has positions and normals, the second only tangents. The two samplers
// share one time accessor, and the two channels use the samplers in reverse order.
TEST_F(GltfLoaderTest, MorphTargetsAndAnimationsAreKept) {
    GltfWriter model = TriangleModel();
    auto& primitive = model.json["meshes"][0]["primitives"][0];
    primitive["targets"] = {{{"POSITION", model.AddFloats({0, 1, 0, 0, 1, 0, 0, 1, 0}, "VEC3")},
                             {"NORMAL", model.AddFloats({1, 0, 0, 1, 0, 0, 1, 0, 0}, "VEC3")}},
                            {{"TANGENT", model.AddFloats({0, 0, 1, 0, 0, 1, 0, 0, 1}, "VEC3")}}};
    const int times = model.AddFloats({0, 0.5f, 1}, "SCALAR");
    model.Append("animations",
                 {{"name", "Spin"},
                  {"samplers",
                   {{{"input", times}, {"output", model.AddFloats({0, 0, 0, 1, 0, 0, 0, 1}, "VEC4")}},
                    {{"input", times}, {"output", model.AddFloats({1, 2, 3, 4, 5, 6, 7, 8, 9}, "VEC3")}}}},
                  {"channels",
                   {{{"sampler", 1}, {"target", {{"node", 0}, {"path", "translation"}}}},
                    {{"sampler", 0}, {"target", {{"node", 0}, {"path", "rotation"}}}}}}});
    _files.Load("anim.glb", model.Glb(), _content);
    _files.Load("anim.glb", model.Glb(), _content);

    const Primitive& loaded = *_content.primitives[0];
    ASSERT_EQ(loaded.morph_targets.size(), 2u);
    EXPECT_THAT(loaded.morph_targets[0].positions, ElementsAre(0, 1, 0, 0, 1, 0, 0, 1, 0));
    EXPECT_THAT(loaded.morph_targets[0].normals, ElementsAre(1, 0, 0, 1, 0, 0, 1, 0, 0));
    // A target that does not give an attribute leaves that list empty.
    EXPECT_TRUE(loaded.morph_targets[0].tangents.empty());
    EXPECT_THAT(loaded.morph_targets[1].tangents, ElementsAre(0, 0, 1, 0, 0, 1, 0, 0, 1));

    ASSERT_EQ(_content.animations.size(), 2u);
    // Each load adds one animation, held as a list of channels in file order.
    const std::vector<AnimationChannel>& second = *_content.animations[1];
    ASSERT_EQ(second.size(), 2u);
    EXPECT_THAT(second[0].times, ElementsAre(0, 0.5f, 1));
    // Channel 0 uses sampler 1, so it gets that sampler's VEC3 values, and path code 0 stands for
    // translation.
    EXPECT_THAT(second[0].values, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9));
    EXPECT_EQ(second[0].value_components, 3);
    EXPECT_EQ(second[0].path, 0);
    // Node 2 of the content is the second file's only node.
    EXPECT_EQ(second[0].node, 2);
    EXPECT_EQ(second[1].value_components, 4);
    EXPECT_EQ(second[1].path, 1);
    EXPECT_EQ((*_content.animations[0])[1].node, 1);
}

TEST_F(GltfLoaderTest, TargetPathCodes) {
    EXPECT_EQ(GLTF_Loader::get_target_path("translation"), 0);
    EXPECT_EQ(GLTF_Loader::get_target_path("rotation"), 1);
    EXPECT_EQ(GLTF_Loader::get_target_path("scale"), 2);
    EXPECT_EQ(GLTF_Loader::get_target_path("weights"), 3);
}

// The model is read from in-memory data-file entries rather than from disk. The external buffer's
// relative URI is looked up next to the model, under data/models.
TEST_F(GltfLoaderTest, ExternalFilesComeThroughTheDataFileFromTheModelsFolder) {
    const GltfWriter model = TriangleModel();
    // From the packed file: nothing of it is on disk.
    struct PackedMode {
        // The destructor switches the mode back and clears the entries when the test ends, even if
        // an ASSERT returns early.
        PackedMode() { datafile_mode = 1; }
        ~PackedMode() {
            datafile_mode = 0;
            datafile_entries.clear();
        }
    } packed;
    const std::string text = model.GltfWithBufferUri("buffers/tri.bin");
    // A binary file naming an external buffer reads it the same way.
    const std::string glb = model.GlbWithBufferUri("buffers/tri.bin");
    datafile_entries = {{"data/models/tri.gltf", {text.begin(), text.end()}, false},
                        {"data/models/buffers/tri.bin", {model.Bin().begin(), model.Bin().end()}, false},
                        {"data/models/tri.glb", {glb.begin(), glb.end()}, false}};

    SceneContent from_text;
    // GLTF_Loader is called directly here, because GltfFiles::Load would write the file to disk.
    GLTF_Loader("data/models/tri.gltf", from_text, false, DescribedTexture);
    SceneContent from_binary;
    GLTF_Loader("data/models/tri.glb", from_binary, false, DescribedTexture);

    for (const SceneContent* content : {&from_text, &from_binary}) {
        ASSERT_EQ(content->primitives.size(), 1u);
        EXPECT_THAT(content->primitives[0]->positions, ElementsAre(0, 0, 0, 1, 0, 0, 0, 1, 0));
    }
}

// Image 0 comes from a buffer view, and image 1, named "Bricks", from a base64 data URI. Texture 0
// uses image 0 and texture 1 uses image 1, and the material refers to them from five slots.
TEST_F(GltfLoaderTest, ImagesAreDecodedToFourComponentsAndNamedByImageOrReference) {
    GltfWriter model = TriangleModel();
    // A 2 x 1 RGB image: the texture gets four components, top row first, opaque.
    const std::string png = EncodePng(2, 1, 3, {10, 20, 30, 40, 50, 60});
    const int view = model.AddView(png);
    model.Append("images", {{"bufferView", view}, {"mimeType", "image/png"}});
    model.Append("images", {{"name", "Bricks"}, {"uri", "data:image/png;base64," + Base64(png)}});
    model.Append("textures", {{"source", 0}});
    model.Append("textures", {{"source", 1}});
    model.json["materials"][0] = {
        {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}, {"metallicRoughnessTexture", {{"index", 0}}}}},
        {"normalTexture", {{"index", 0}, {"scale", 2}}},
        {"occlusionTexture", {{"index", 1}}},
        {"emissiveTexture", {{"index", 0}, {"texCoord", 1}}}};
    _files.Load("data/models/tex.glb", model.Glb(), _content);

    const Material& material = *_content.materials[0];
    ASSERT_TRUE(material.base_color_texture);
    // A texture from an unnamed image is named after the material's slot. For the base colour, the
    // file path and the slot name are joined by an underscore.
    EXPECT_EQ(material.base_color_texture->name, "data/models/tex.glb_baseColorTexture");
    // Four 8-bit components make 32 bits per pixel.
    EXPECT_EQ(material.base_color_texture->bpp, 32);
    EXPECT_EQ(material.base_color_texture->width, 2);
    EXPECT_EQ(material.base_color_texture->height, 1);
    // Each RGB pixel gets an alpha of 255: (10, 20, 30) becomes (10, 20, 30, 255).
    EXPECT_THAT(material.base_color_texture->imageData, ElementsAre(10, 20, 30, 255, 40, 50, 60, 255));
    // As the expected values show, the other slots join the path and slot name without the
    // underscore.
    EXPECT_EQ(material.metallic_roughness_texture->name, "data/models/tex.glbmetallicRoughnessTexture");
    EXPECT_EQ(material.normal_texture->name, "data/models/tex.glbnormalTexture");
    EXPECT_EQ(material.emissive_texture->name, "data/models/tex.glbemissiveTexture");
    // A named image gives its texture its own name, with no path added.
    EXPECT_EQ(material.occlusion_texture->name, "Bricks");
    // Each reference makes its own texture.
    EXPECT_NE(material.base_color_texture, material.emissive_texture);
}

}  // namespace
