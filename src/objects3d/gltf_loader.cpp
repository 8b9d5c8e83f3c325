/*
 * Turns one .gltf or .glb file into scene content: materials with their textures, meshes whose
 * primitives receive vertex, index and morph streams, a named node hierarchy, and animation
 * channels. Load runs the steps in a fixed order. Parse fills a tinygltf::Model, and get_materials
 * and get_objects then append to the content after the existing mesh and material counts are
 * recorded, so the file's indices can be shifted onto them. check_nodes validates the nodes, after
 * which node naming runs alongside the queued vertex copies, and get_animations comes last because
 * it needs the node offset that get_nodes sets. Any failure ends the run with a message that names
 * the step or the file.
 */
#include "objects3d/gltf_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <future>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/transform.hpp>
#include <stdexcept>

#include "objects3d/glb_chunks.h"
#include "objects3d/gltf_accessor.h"
#include "objects3d/gltf_accessor_copy.h"
#include "objects3d/gltf_file_access.h"
#include "objects3d/gltf_image.h"
#include "objects3d/gltf_node_graph.h"
#include "objects3d/gltf_parser.h"
#include "objects3d/gltf_vertex_copies.h"
#include "objects3d/printable_name.h"
#include "util/data/data.h"
#include "util/exit/exit.h"
#include "util/log/log.h"
#include "util/texture/texture.h"

namespace {

// The folder part of the file name, up to and without its last "/" or "\".
std::string BaseFolder(const std::string& file) {
    // Both separators are accepted; a bare file name gives an empty folder, and the file callbacks
    // then take the parser's path as the URI itself.
    const size_t slash = file.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

// An exception out of an import step ends the run, named after the step.
template <typename Step>
void RunStep(const char* name, Step step) {
    // The step runs on the calling thread, and only std::exception and its subclasses are caught
    // here.
    try {
        step();
    } catch (const std::exception& e) {
        ExitMsgFmt(__FILE__, __LINE__, "{}() failed: {}", name, e.what());
    }
}

// Material values are checked for their kind: a wrong one is refused, not read as zero.
float Number(const tinygltf::Parameter& value, const std::string& key) {
    if (!value.has_number_value) throw std::runtime_error("[gltf] [materials]    Value of " + key + " is not a number");
    return static_cast<float>(value.number_value);
}

const std::vector<double>& Numbers(const tinygltf::Parameter& value, const std::string& key, size_t count) {
    // An exact count is required, so a baseColorFactor of three numbers is refused rather than
    // padded.
    if (value.number_array.size() != count) {
        throw std::runtime_error(fmt::format("[gltf] [materials]    Value of {} holds {} numbers instead of {}", key,
                                             value.number_array.size(), count));
    }
    return value.number_array;
}

bool Boolean(const tinygltf::Parameter& value, const std::string& key) {
    // A Parameter has no flag that marks a boolean, so any other kind of content present rules one
    // out; when none is present, bool_value is taken as it is.
    const bool other_kind = value.has_number_value || !value.string_value.empty() || !value.number_array.empty() ||
                            !value.json_double_value.empty();
    if (other_kind) throw std::runtime_error("[gltf] [materials]    Value of " + key + " is not a boolean");
    return value.bool_value;
}

// The match is case-sensitive, so "blend" in lower case reaches the throw.
AlphaMode AlphaModeFrom(const std::string& text) {
    if (text == "MASK") return AlphaMode::MASK;
    if (text == "BLEND") return AlphaMode::BLEND;
    if (text == "OPAQUE") return AlphaMode::OPAQUE;
    throw std::runtime_error(fmt::format("  [gltf] [materials]    Unhandled alphaMode: {}", text));
}

// The span of an accessor of floats or doubles; any other component type ends the run.
AccessorSpan LocateFloatAccessor(const tinygltf::Model& model, int accessor) {
    const tinygltf::Accessor& source = gltf_accessor(model, accessor);
    // Sparse accessors are refused before the component type is looked at.
    if (source.sparse.isSparse) ExitMsg(__FILE__, __LINE__, "Panic! Sparse accessor, no clue what that means");
    switch (source.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
        case TINYGLTF_COMPONENT_TYPE_DOUBLE:
            break;
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            ExitMsgFmt(__FILE__, __LINE__, "GLTF refusing to cast integer type {} vector to floats",
                       source.componentType);
        default:
            ExitMsgFmt(__FILE__, __LINE__, "Unknown GLTF component type {}", source.componentType);
    }
    // locate_accessor then checks the view, the buffer, the stride and the element range; the
    // switch above only narrows the component types accepted.
    return locate_accessor(model, accessor);
}

// From how many nodes on a file's nodes are named on a thread of their own.
constexpr size_t kNodesNamedAside = 256;

// "name-number", as node names are numbered.
std::string Numbered(const std::string& name, size_t number) {
    // For example, Numbered("tree", 3) gives "tree-3".
    const std::string digits = std::to_string(number);
    std::string numbered;
    numbered.reserve(name.size() + 1 + digits.size());
    numbered.append(name).append(1, '-').append(digits);
    return numbered;
}

}  // namespace

// The file's samplers are not consulted: every texture made here gets GL_NEAREST_MIPMAP_LINEAR for
// both filters.
std::shared_ptr<Texture> make_gltf_texture(const std::string& name, std::span<const uint8_t> pixels, int components,
                                           int width, int height) {
    // With mip maps the texture filters trilinearly whatever filters it is given.
    return std::make_shared<Texture>(name, pixels, components, width, height, true, true, GL_NEAREST_MIPMAP_LINEAR,
                                     GL_NEAREST_MIPMAP_LINEAR);
}

GLTF_Loader::GLTF_Loader(const std::string& file_name, SceneContent& content, bool wrap, GltfTextureMaker texture_maker)
    : _file(file_name), _content(content), _texture_maker(std::move(texture_maker)) {
    // Exceptions thrown by Parse itself, which is not wrapped in RunStep, end up here and are
    // reported with the file name.
    try {
        Load(wrap);
    } catch (const std::exception& e) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF_Loader constructor failed ({}):\n{}", _file, e.what());
    }
}

void GLTF_Loader::Load(bool wrap) {
    LogVerbose("  [gltf] gltf loader: {}", _file);
    const std::string extension = std::filesystem::path(_file).extension().string();
    // For .glb the parser reads these bytes through a span, so they must stay alive for the whole
    // of Load; a .gltf file is read again in text mode inside Parse.
    const DataFile::FileBytes file = DataFile::GetBinaryFile(_file);

    tinygltf::Model model;
    Parse(model, file.bytes(), extension);
    // Only the number of scenes is checked; get_nodes takes every entry of the model's node list,
    // whichever scene names it.
    if (model.scenes.size() > 1) {
        ExitMsgFmt(__FILE__, __LINE__, "[gltf] Don't know how to deal with {} scenes in a file!", model.scenes.size());
    }
    LogVerbose("  [gltf] {} cameras, {} materials, {} samplers, {} textures, {} animations", model.cameras.size(),
               model.materials.size(), model.samplers.size(), model.textures.size(), model.animations.size());

    // The content may already hold meshes and materials from earlier loads, and these bases shift
    // the file's zero-based indices: file material 2 becomes content material 5 when 3 were there
    // before.
    _mesh_base = static_cast<int32_t>(_content.meshes.size());
    _material_base = static_cast<int32_t>(_content.materials.size());
    RunStep("get_materials", [&] { get_materials(model); });
    // get_objects registers the copies with this object, and copies.Run performs them further
    // down, after check_nodes has run.
    GltfVertexCopies copies;
    RunStep("get_objects", [&] { get_objects(model, copies); });
    // Once the accessors (above) and the nodes (here) have passed their checks, the nodes are
    // named and placed while the vertex data is copied: the two fill separate parts of the
    // content and neither meets a fault of the file, so no run ends while the other is under way.
    // Naming many nodes takes about as long as a large copy.
    RunStep("get_nodes", [&] { check_nodes(model); });
    // Below 256 nodes the naming is deferred: it runs inside nodes.get() on this thread, after the
    // copies. From 256 nodes on, it starts on a thread of its own at once.
    const std::launch launch = model.nodes.size() >= kNodesNamedAside ? std::launch::async : std::launch::deferred;
    std::future<void> nodes = std::async(launch, [&] { get_nodes(model, wrap); });
    // A copy failure is held until the node task has been joined, so the model and this loader,
    // which that task reads and writes, are never left behind while it runs.
    std::exception_ptr copy_failure;
    try {
        copies.Run();
    } catch (...) {
        copy_failure = std::current_exception();
    }
    RunStep("get_nodes", [&] { nodes.get(); });
    RunStep("get_objects", [&] {
        if (copy_failure) std::rethrow_exception(copy_failure);
    });
    // Index bounds are judged only after all copies have finished, because copy_index_accessor
    // records out-of-range values instead of stopping.
    if (const auto bad = copies.FirstIndexOutOfRange()) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF primitive index {} is out of range for {} vertices", bad->index,
                   bad->vertices);
    }
    // Animations come last: they add _node_offset, which get_nodes sets.
    RunStep("get_animations", [&] { get_animations(model); });
    LogVerbose("  [gltf] gltf loader done: {}", _file);
}

void GLTF_Loader::Parse(tinygltf::Model& model, std::span<const char> bytes, const std::string& extension) {
    // Both kinds read external files through the data file, below the model's own folder.
    GltfFileAccess access{BaseFolder(_file)};
    tinygltf::TinyGLTF parser;
    parser.SetFsCallbacks(gltf_file_callbacks(access));
    parser.SetImageLoader(&gltf_load_image_data, &model);
    std::string error;
    std::string warning;
    if (extension == ".glb") {
        // The binary chunk is measured against the file before the parser sees the bytes, and an
        // overrun ends the run here.
        if (!glb_binary_chunk_fits(bytes)) {
            LogVerbose("  [gltf] Error: the binary chunk runs past the end of the file");
            ExitMsgFmt(__FILE__, __LINE__, "Failed to load GLB: {}", _file);
        }
        const bool parsed =
            parser.LoadBinaryFromMemory(&model, &error, &warning, reinterpret_cast<const unsigned char*>(bytes.data()),
                                        static_cast<unsigned int>(bytes.size()), access.base_folder);
        if (!warning.empty()) LogVerbose("  [gltf] Warning: {}", warning);
        if (!error.empty()) LogVerbose("  [gltf] Error: {}", error);
        if (!parsed) ExitMsgFmt(__FILE__, __LINE__, "Failed to load GLB: {}", _file);
    } else if (extension == ".gltf") {
        const std::vector<char> text = DataFile::GetFile(_file, "r", true);
        // An empty read has no terminating zero byte to find; it is refused with
        // std::out_of_range, which the constructor turns into an exit message.
        if (text.empty()) throw std::out_of_range("invalid vector subscript");
        // The text read ends with a zero byte, which ends the text for the parser.
        const auto length = static_cast<size_t>(std::find(text.begin(), text.end(), '\0') - text.begin());
        // The length stops at the first zero byte, so "abc" followed by a zero gives 3.
        const bool parsed = parser.LoadASCIIFromString(&model, &error, &warning, text.data(),
                                                       static_cast<unsigned int>(length), access.base_folder);
        if (!warning.empty()) LogVerbose("  [gltf] Warning: {}", warning);
        if (!error.empty()) LogVerbose("  [gltf] Error: {}", error);
        if (!parsed)
            ExitMsgFmt(__FILE__, __LINE__, "Failed to load GLTF: {}\nErr: {}\nWarn: {}", _file, error, warning);
    } else {
        // Extensions are compared exactly, so ".GLB" or ".GLTF" in upper case reaches this throw.
        throw std::runtime_error("Unexpected GLTF file extension " + extension);
    }
}

void GLTF_Loader::get_materials(const tinygltf::Model& model) {
    // Only unnamed materials are counted: for a file named car.glb, the first one becomes
    // "car.glb_material0" and the next "car.glb_material1".
    int unnamed = 0;
    for (const tinygltf::Material& source : model.materials) {
        // Each material starts as a copy of DefaultWhite, so any key the file leaves out keeps
        // that material's value.
        auto material = std::make_shared<Material>(DefaultWhite);
        material->name = without_control_characters(source.name);
        if (material->name.empty()) material->name = _file + "_material" + std::to_string(unnamed++);
        LogVerbose("  [gltf] [materials]   Adding material: {}", material->name);

        // An unknown key in values or in additionalValues throws, and RunStep turns that into an
        // exit message for get_materials.
        for (const auto& [key, value] : source.values) {
            if (key == "baseColorFactor") {
                const std::vector<double>& c = Numbers(value, key, 4);
                material->base_color = glm::vec4(c[0], c[1], c[2], c[3]);
            } else if (key == "baseColorTexture") {
                material->base_color_texture = get_texture(model, _file + "_baseColorTexture", value);
            } else if (key == "metallicRoughnessTexture") {
                material->metallic_roughness_texture = get_texture(model, _file + "metallicRoughnessTexture", value);
            } else if (key == "metallicFactor") {
                material->metallic = Number(value, key);
            } else if (key == "roughnessFactor") {
                material->roughness = Number(value, key);
            } else {
                throw std::runtime_error("[gltf] [materials]    Unhandled material value: " + key);
            }
        }
        for (const auto& [key, value] : source.additionalValues) {
            if (key == "emissiveTexture") {
                material->emissive_texture = get_texture(model, _file + "emissiveTexture", value);
            } else if (key == "normalTexture") {
                material->normal_texture = get_texture(model, _file + "normalTexture", value);
            } else if (key == "occlusionTexture") {
                material->occlusion_texture = get_texture(model, _file + "occlusionTexture", value);
            } else if (key == "emissiveFactor") {
                const std::vector<double>& c = Numbers(value, key, 3);
                material->emissive_color = glm::vec3(c[0], c[1], c[2]);
            } else if (key == "alphaCutoff") {
                material->alpha_cutoff = Number(value, key);
            } else if (key == "alphaMode") {
                // string_value is used without a check on its kind; an empty or unknown text
                // throws from AlphaModeFrom.
                material->alpha_mode = AlphaModeFrom(value.string_value);
            } else if (key == "doubleSided") {
                material->double_sided = Boolean(value, key);
            } else {
                throw std::runtime_error("[gltf] [materials]    Unhandled additional material value: " + key);
            }
        }
        // Exactly one content material is appended per file material, in file order, which keeps
        // _material_base + file index valid for get_objects.
        _content.materials.push_back(std::move(material));
    }
}

std::shared_ptr<Texture> GLTF_Loader::get_texture(const tinygltf::Model& model, const std::string& fallback_name,
                                                  const tinygltf::Parameter& reference) {
    // A texture reference is a JSON object whose "index" is read as a double; a missing index
    // throws std::out_of_range.
    const auto index = reference.json_double_value.find("index");
    if (index == reference.json_double_value.end()) throw std::out_of_range("invalid map<K, T> key");
    const double texture_index = index->second;
    // The negated test also catches NaN, and the floor test refuses fractions such as 1.5 that the
    // cast below would truncate to 1.
    if (!(texture_index >= 0.0 && texture_index < static_cast<double>(model.textures.size())) ||
        texture_index != std::floor(texture_index)) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF texture {} does not exist ({} textures)", texture_index,
                   model.textures.size());
    }
    const tinygltf::Texture& texture = model.textures[static_cast<size_t>(texture_index)];
    if (texture.source < 0 || static_cast<size_t>(texture.source) >= model.images.size()) {
        ExitMsgFmt(__FILE__, __LINE__, "GLTF texture {} names image {} of {}", texture_index, texture.source,
                   model.images.size());
    }
    const tinygltf::Image& image = model.images[static_cast<size_t>(texture.source)];
    const std::string name = image.name.empty() ? fallback_name : image.name;
    LogVerbose("  [gltf] [textures]   Loading texture {}", name);
    if (image.pixel_type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE &&
        image.pixel_type != TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
        ExitMsgFmt(__FILE__, __LINE__, "Unexpected GLTF Texture component type {}", image.pixel_type);
    }
    if (image.image.empty()) ExitMsg(__FILE__, __LINE__, "Unexpected zero data size for image");
    // Bytes per pixel for the texture: component 4 with unsigned shorts gives 8, and with unsigned
    // bytes gives 4.
    const int components = image.component * (image.pixel_type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ? 2 : 1);
    // The maker receives the model's pixel vector, which lives only as long as the model inside
    // Load.
    return _texture_maker(name, image.image, components, image.width, image.height);
}

void GLTF_Loader::get_objects(const tinygltf::Model& model, GltfVertexCopies& copies) {
    for (const tinygltf::Mesh& source : model.meshes) {
        // Meshes are appended in file order, so file mesh m becomes content mesh _mesh_base + m,
        // which get_nodes relies on.
        Mesh& mesh = _content.AddMesh();
        mesh.name = source.name;
        LogVerbose("  [gltf] [objects]  Adding mesh {} with {} primitive vectors", source.name,
                   source.primitives.size());
        for (const tinygltf::Primitive& part : source.primitives) {
            auto primitive = std::make_shared<Primitive>();
            _content.primitives.push_back(primitive);
            // The primitive is registered with the content and the mesh before any of its checks
            // run, so its index is its position in the content's primitive list.
            mesh.AddPrimitive(static_cast<uint32_t>(_content.primitives.size() - 1), primitive);
            // Primitives without indices are refused, so every primitive receives an index stream.
            if (part.indices < 0) {
                ExitMsg(__FILE__, __LINE__, "GLTF Primitive indices is less than 0, don't know what to do");
            }

            // A primitive without a material shares the content's default material.
            if (part.material < 0) {
                auto [index, material] = _content.GetDefaultMaterial();
                primitive->material_index = static_cast<uint32_t>(index);
                primitive->material = std::move(material);
            } else {
                // The index is checked against the file's material count, since get_materials
                // added exactly one content material per file material starting at _material_base.
                if (static_cast<size_t>(part.material) >= model.materials.size()) {
                    ExitMsgFmt(__FILE__, __LINE__, "GLTF primitive names material {} of {}", part.material,
                               model.materials.size());
                }
                const auto index = static_cast<size_t>(_material_base + part.material);
                primitive->material_index = static_cast<uint32_t>(index);
                primitive->material = _content.materials[index];
            }

            // Every attribute must describe the same number of vertices, which bounds the indices.
            size_t vertices = 0;
            // The first attribute sets the vertex count, and each later attribute must match it.
            bool first_attribute = true;
            for (const auto& [name, accessor] : part.attributes) {
                VertexList<float>* list = nullptr;
                int32_t* stride = nullptr;
                if (name == "POSITION") {
                    list = &primitive->positions;
                    stride = &primitive->position_stride;
                } else if (name == "NORMAL") {
                    list = &primitive->normals;
                    stride = &primitive->normal_stride;
                } else if (name == "TEXCOORD_0") {
                    list = &primitive->texcoords;
                    stride = &primitive->texcoord_stride;
                } else if (name == "COLOR_0") {
                    list = &primitive->colors;
                    stride = &primitive->color_stride;
                } else if (name == "TANGENT") {
                    list = &primitive->tangents;
                    stride = &primitive->tangent_stride;
                } else {
                    ExitMsgFmt(__FILE__, __LINE__, "Unexpected attribute: {}", name);
                }
                // Only float and double accessors pass, so integer-typed or normalized attributes
                // end the run.
                const AccessorSpan span = LocateFloatAccessor(model, accessor);
                int32_t components = span.components;
                if (name == "TANGENT" && components == 4) {
                    // The sign in w is dropped while copying: each element's first three floats.
                    LogVerbose("         WARNING: Converting {} vec4 tangents to vec3", span.count);
                    components = 3;
                } else if (name == "TANGENT" && components != 3) {
                    ExitMsgFmt(__FILE__, __LINE__, "Unexpected stride {}", components);
                }
                // For example, POSITION with 100 vertices followed by NORMAL with 99 ends the run
                // here.
                if (!first_attribute && span.count != vertices) {
                    ExitMsgFmt(__FILE__, __LINE__, "GLTF primitive attribute {} holds {} vertices, the others {}", name,
                               span.count, vertices);
                }
                vertices = span.count;
                first_attribute = false;
                // The copy into *list happens later, in copies.Run; the content's shared_ptr keeps
                // the primitive, and so the list, alive until then.
                copies.AddFloats(*list, span, static_cast<size_t>(components));
                *stride = components;
                primitive->vertex_data_changed = true;
            }

            // An accepted mode is stored as the GLenum of the same value.
            switch (part.mode) {
                case TINYGLTF_MODE_POINTS:
                case TINYGLTF_MODE_LINE:
                case TINYGLTF_MODE_LINE_LOOP:
                case TINYGLTF_MODE_TRIANGLES:
                case TINYGLTF_MODE_TRIANGLE_STRIP:
                case TINYGLTF_MODE_TRIANGLE_FAN:
                    primitive->primitive_mode = static_cast<GLenum>(part.mode);
                    break;
                default:
                    ExitMsgFmt(__FILE__, __LINE__, "Unexpected primitive mode: {}", part.mode);
            }

            // Index accessors must be scalar and of an integer type; float and double types end
            // the run.
            const AccessorSpan index_span = locate_index_accessor(model, part.indices);
            if (index_span.components != 1) {
                ExitMsgFmt(__FILE__, __LINE__, "GLTF indices have unexpected stride {}", index_span.components);
            }
            // The attributes' vertex count is the bound every index must stay below. With no
            // attributes it is 0, so any index counts as out of range.
            copies.AddIndices(primitive->indices, index_span, vertices);
            primitive->index_stride = 1;

            // The copies keep pointers to the target lists: the records take their room first.
            primitive->morph_targets.reserve(part.targets.size());
            for (const auto& target : part.targets) {
                // Records are added within the room reserved above, so earlier records, whose
                // lists already have copies pointing at them, are not moved.
                MorphTarget& record = primitive->morph_targets.emplace_back();
                for (const auto& [name, accessor] : target) {
                    std::vector<float>* list = nullptr;
                    if (name == "POSITION") {
                        list = &record.positions;
                    } else if (name == "NORMAL") {
                        list = &record.normals;
                    } else if (name == "TANGENT") {
                        list = &record.tangents;
                    } else {
                        ExitMsgFmt(__FILE__, __LINE__, "Uaaah, not supporting morph vec type {} yet!", name);
                    }
                    // The same float-only rule as the attributes applies to morph targets.
                    const AccessorSpan span = LocateFloatAccessor(model, accessor);
                    // Drawing takes three floats per vertex from every target list.
                    if (span.components != 3 || span.count != vertices) {
                        ExitMsgFmt(__FILE__, __LINE__,
                                   "GLTF morph target {} holds {} floats in {}s, not 3 for each of {} vertices", name,
                                   span.count * static_cast<size_t>(span.components), span.components, vertices);
                    }
                    // Every target list gets exactly three floats per vertex, because the check
                    // above requires three components.
                    copies.AddFloats(*list, span, 3);
                }
            }
        }
    }
}

// Copies all components at once instead of queuing them; it serves animations, which run after the
// queued copies have finished.
std::pair<std::vector<float>, int32_t> GLTF_Loader::get_float_accessor(const tinygltf::Model& model, int accessor) {
    const AccessorSpan span = LocateFloatAccessor(model, accessor);
    return {copy_float_accessor<std::vector<float>>(span, static_cast<size_t>(span.components)), span.components};
}

// Mirrors LocateFloatAccessor with the roles swapped: the integer component types pass, and float
// and double end the run.
AccessorSpan GLTF_Loader::locate_index_accessor(const tinygltf::Model& model, int accessor) {
    const tinygltf::Accessor& source = gltf_accessor(model, accessor);
    if (source.sparse.isSparse) ExitMsg(__FILE__, __LINE__, "Panic! Sparse accessor, no clue what that means");
    switch (source.componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        case TINYGLTF_COMPONENT_TYPE_SHORT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        case TINYGLTF_COMPONENT_TYPE_INT:
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            break;
        case TINYGLTF_COMPONENT_TYPE_FLOAT:
        case TINYGLTF_COMPONENT_TYPE_DOUBLE:
            ExitMsg(__FILE__, __LINE__, "GLTF refusing to cast floating points to integers");
        default:
            ExitMsgFmt(__FILE__, __LINE__, "Unknown GLTF component type {}", source.componentType);
    }
    return locate_accessor(model, accessor);
}

std::shared_ptr<SceneNode> GLTF_Loader::add_unique_node(const std::string& candidate, int32_t parent) {
    // Names are never removed, so every counter below the one a candidate reached last time is
    // still taken: the search resumes there instead of at 1, which keeps many equal names linear.
    int& counter = _name_counters[candidate];
    // Example with "a" and "a-1" already taken: a counter of 0 tries "a", then "a-1", then "a-2",
    // which is free, leaving the counter at 2 for the next "a".
    std::string name = counter == 0 ? candidate : Numbered(candidate, counter);
    while (_node_names.count(name) != 0) name = Numbered(candidate, ++counter);
    std::shared_ptr<SceneNode> node = _content.AddNode(std::move(name), parent);
    // The name the content stored is recorded, so later candidates are compared against it.
    _node_names.insert(node->name);
    return node;
}

void GLTF_Loader::check_nodes(const tinygltf::Model& model) {
    check_node_forest(model);
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const tinygltf::Node& source = model.nodes[i];
        // Mesh indices are checked here, before get_nodes may start on another thread, so
        // get_nodes uses them without checks.
        if (source.mesh >= 0 && static_cast<size_t>(source.mesh) >= model.meshes.size()) {
            ExitMsgFmt(__FILE__, __LINE__, "GLTF node {} names mesh {} of {}", i, source.mesh, model.meshes.size());
        }
        // A matrix is either absent or complete, because NodeTransform copies it whole into a
        // 16-float array.
        if (!source.matrix.empty() && source.matrix.size() != 16) {
            ExitMsgFmt(__FILE__, __LINE__, "GLTF node {} has a matrix of {} numbers", i, source.matrix.size());
        }
        Assert(__FILE__, __LINE__, source.translation.empty() || source.translation.size() == 3);
        Assert(__FILE__, __LINE__, source.rotation.empty() || source.rotation.size() == 4);
        Assert(__FILE__, __LINE__, source.scale.empty() || source.scale.size() == 3);
    }
}

glm::mat4 GLTF_Loader::NodeTransform(const tinygltf::Model& model, size_t node) const {
    const tinygltf::Node& source = model.nodes[node];
    // The matrix, when present, comes first, and translation, rotation and scale are multiplied on
    // after it in that order, giving M * T * R * S.
    glm::mat4 transform(1.0f);
    if (!source.matrix.empty()) {
        float columns[16];
        std::copy(source.matrix.begin(), source.matrix.end(), columns);
        transform = glm::make_mat4(columns);
    }
    if (!source.translation.empty()) {
        transform =
            glm::translate(transform, glm::vec3(source.translation[0], source.translation[1], source.translation[2]));
    }
    if (!source.rotation.empty()) {
        // glTF stores a rotation as x, y, z, w, while glm::quat takes w first, hence the
        // reordering.
        const glm::quat rotation(static_cast<float>(source.rotation[3]), static_cast<float>(source.rotation[0]),
                                 static_cast<float>(source.rotation[1]), static_cast<float>(source.rotation[2]));
        transform = transform * glm::mat4_cast(rotation);
    }
    if (!source.scale.empty()) {
        transform = glm::scale(transform, glm::vec3(source.scale[0], source.scale[1], source.scale[2]));
    }
    return transform;
}

void GLTF_Loader::get_nodes(const tinygltf::Model& model, bool wrap) {
    const std::string stem = std::filesystem::path(_file).stem().string();
    if (_content.nodes.empty()) _content.AddMasterNode();
    // The name sets are rebuilt on each load from the content's current nodes, so names from
    // earlier files are avoided as well.
    _node_names.clear();
    _name_counters.clear();
    // Room for every node up front: no rehashing or regrowth while the file's nodes are added.
    const size_t node_count = _content.nodes.size() + (wrap ? 1 : 0) + model.nodes.size();
    _node_names.reserve(node_count);
    _content.nodes.reserve(node_count);
    for (const auto& node : _content.nodes) _node_names.insert(node->name);

    size_t root = 0;
    // With wrap, a node named after the file stem is added under the master node and becomes the
    // parent for this file's parentless nodes.
    if (wrap) {
        const std::shared_ptr<SceneNode> node = add_unique_node(stem, 0);
        _content.nodes[0]->children.push_back(static_cast<uint32_t>(node->index));
        root = static_cast<size_t>(node->index);
    }

    // File node i becomes content node _node_offset + i, since exactly one node is added per file
    // node, in order; child links and animation targets use this.
    _node_offset = _content.nodes.size();
    for (size_t i = 0; i < model.nodes.size(); ++i) {
        const tinygltf::Node& source = model.nodes[i];
        const std::string candidate =
            source.name.empty() ? Numbered(stem, _content.nodes.size()) : stem + '-' + source.name;
        // An unnamed node uses the stem and the index it is about to take, such as "car-7"; a
        // named one gets "stem-name", and either is numbered further on a clash.
        const std::shared_ptr<SceneNode> node = add_unique_node(candidate, -1);
        // Child indices are offset without a bound check here; the parent pass below asserts each
        // one against the node count.
        for (const int child : source.children) node->children.push_back(static_cast<uint32_t>(_node_offset + child));
        if (source.mesh >= 0) node->meshes.push_back(static_cast<uint32_t>(_mesh_base + source.mesh));
        // A freshly added node is expected to hold exactly one transform, which the file's
        // transform then replaces.
        if (node->transforms.size() != 1) {
            ExitMsgFmt(__FILE__, __LINE__, "GLTF: We have {} matrices", node->transforms.size());
        }
        node->transforms[0] = NodeTransform(model, i);
        node->morph_weights.assign(source.weights.begin(), source.weights.end());
        if (!node->children.empty() || !node->meshes.empty()) {
            LogVerbose("  [gltf] [nodes]  Added node '{}' with {} children and {} mesh(es).", node->name,
                       node->children.size(), node->meshes.size());
        }
    }

    // Parents are derived from the child lists of every content node, not just this file's nodes.
    for (const auto& node : _content.nodes) {
        for (const uint32_t child : node->children) {
            Assert(__FILE__, __LINE__, child < _content.nodes.size());
            _content.nodes[child]->parent = node->index;
        }
    }
    LogVerbose("  [gltf] [nodes] Setting parentless to be children of '{}'",
               wrap ? _content.nodes[root]->name : std::string("master node"));
    // Index 0, the master node, is skipped; every other node still without a parent goes under
    // root, which is the wrapper with wrap and the master node otherwise.
    for (size_t i = 1; i < _content.nodes.size(); ++i) {
        if (_content.nodes[i]->parent >= 0) continue;
        _content.nodes[root]->children.push_back(static_cast<uint32_t>(i));
        _content.nodes[i]->parent = static_cast<int32_t>(root);
    }
}

// The codes returned here are the ones the path field of AnimationChannel documents.
int32_t GLTF_Loader::get_target_path(const std::string& path) {
    if (path == "translation") return 0;
    if (path == "rotation") return 1;
    if (path == "scale") return 2;
    if (path == "weights") return 3;
    ExitMsgFmt(__FILE__, __LINE__, "    Totally unexpected target path: {}", path);
}

void GLTF_Loader::get_animations(const tinygltf::Model& model) {
    for (const tinygltf::Animation& animation : model.animations) {
        // One channel list per file animation, owned by the content through a unique_ptr; its
        // channels are pushed into it in place.
        auto& channels = *_content.animations.emplace_back(std::make_unique<std::vector<AnimationChannel>>());
        LogVerbose("  [gltf] [animations] '{}' with {} channels", animation.name, animation.channels.size());
        for (const tinygltf::AnimationChannel& channel : animation.channels) {
            // An out-of-range sampler throws std::out_of_range, which RunStep reports under
            // get_animations.
            if (channel.sampler < 0 || static_cast<size_t>(channel.sampler) >= animation.samplers.size()) {
                throw std::out_of_range("invalid vector subscript");
            }
            const tinygltf::AnimationSampler& sampler = animation.samplers[static_cast<size_t>(channel.sampler)];
            // Key times must be scalars, while the values keep their own component count, so a
            // rotation channel stores four floats per key.
            auto [times, time_components] = get_float_accessor(model, sampler.input);
            Assert(__FILE__, __LINE__, time_components == 1);
            auto [values, value_components] = get_float_accessor(model, sampler.output);
            const int32_t path = get_target_path(channel.target_path);
            if (channel.target_node < 0 || static_cast<size_t>(channel.target_node) >= model.nodes.size()) {
                ExitMsgFmt(__FILE__, __LINE__, "GLTF animation channel targets node {} of {}", channel.target_node,
                           model.nodes.size());
            }
            LogVerbose("  [gltf] [animations]   sampler {} node {} path {}", channel.sampler, channel.target_node,
                       channel.target_path);
            // target_node was checked against the file's node count, so adding the offset gives
            // this file's content node.
            channels.push_back(AnimationChannel{std::move(times), std::move(values),
                                                static_cast<int32_t>(_node_offset) + channel.target_node,
                                                value_components, path});
        }
    }
}
