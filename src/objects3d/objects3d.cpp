/*
 * Keeps a scene's loaded content together with the drawing resources that every container shares,
 * and answers queries over its node tree. A file-level counter tracks live containers. The first
 * constructor creates the shader programs, the BRDF table and the environment cubes, and the last
 * destructor releases them. Loading goes through the glTF reader; FinishLoad then sets light depth
 * ranges from the bounding box, turns glow on for emissive materials and prewarms every reachable
 * primitive with colour and depth writes masked. Walks over children or parents carry visited
 * flags or step limits, so looping links stop with a message instead of recursing for ever.
 */
#include "objects3d/objects3d.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <unordered_set>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "objects3d/gltf_loader.h"
#include "util/camera/camera.h"
#include "util/exit/exit.h"
#include "util/light/light.h"
#include "util/log/log.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/prefiltered_cube_cache.h"
#include "util/texture/texture.h"
#include "util/texture/texture_cube.h"

namespace {

// Face-file prefix shared by the specular environment and the skybox cube, so by default both show
// the same sky.
const std::string kSkyBasePath = "data/effects/skybox/spacescape_desat_nebula_complex/desat_nebula_complex_";

// Count of live containers; the shared resources exist only while it is above zero.
int32_t objects3d_instances = 0;
// Each of these is created lazily by the first InitSharedResources and reset together with the
// rest when the count drops to zero.
std::unique_ptr<ShaderProgram> glow_program;
std::unique_ptr<ShaderProgram> color_program;
std::unique_ptr<ShaderProgram> dof_program;
std::shared_ptr<Texture> brdf_lut;
std::shared_ptr<TextureCube> diffuse_env;
std::shared_ptr<TextureCube> specular_env;
std::shared_ptr<TextureCube> skybox_cube;

}  // namespace

// Both constructors run InitSharedResources exactly once, because the file constructor delegates
// here; the one release in the destructor balances it.
Objects3D::Objects3D() { InitSharedResources(); }

// If Load throws, the delegated constructor has already completed, so the language still runs the
// destructor and the instance count stays balanced.
Objects3D::Objects3D(const std::string& file) : Objects3D() { Load(file, false); }

// Shared resources go first, then the gizmo container and both framebuffers; the gizmo container
// is itself an Objects3D, so dropping it may lower the count again.
Objects3D::~Objects3D() {
    ReleaseSharedResources();
    _gizmo_container.reset();
    _glow_fbo.reset();
    _dof_fbo.reset();
}

// Each resource is created only when empty, so later containers reuse the first one's. Every
// container still copies the current shared textures into its own render context, and LoadSkyBox
// can later replace them for that container alone.
void Objects3D::InitSharedResources() {
    ++objects3d_instances;
    if (!glow_program) {
        glow_program = std::make_unique<ShaderProgram>("data/objects3d/shaders/glow.vert", "data/objects3d/shaders/glow.frag");
    }
    if (!color_program) color_program = std::make_unique<ShaderProgram>(ShaderConstructor::DefaultColor3D("Objects3D"));
    if (!dof_program) {
        dof_program = std::make_unique<ShaderProgram>("data/objects3d/shaders/dof.vert", "data/objects3d/shaders/dof.frag");
    }
    if (!brdf_lut) brdf_lut = std::make_shared<Texture>("data/objects3d/textures/brdfLUT.png", false, false);
    if (!diffuse_env) {
        diffuse_env = std::make_shared<TextureCube>("data/objects3d/environments/doge2/diffuse/diffuse_", "hdr", false);
    }
    if (!specular_env) specular_env = get_prefiltered_cube(kSkyBasePath, "png", true);
    if (!skybox_cube) skybox_cube = std::make_shared<TextureCube>(kSkyBasePath, "png", true);
    _render_context._brdf_lut = brdf_lut;
    _render_context._diffuse_env = diffuse_env;
    _render_context._specular_env = specular_env;
    _render_context._skybox_cube = skybox_cube;
    // Maps the unit square to clip space: x' = 2x - 1, y' = 2y - 1, z negated. For example (0,0)
    // goes to (-1,-1) and (1,1) stays (1,1), for the full-screen passes that draw 0..1 rectangles.
    _unit_quad_projection = glm::mat4(glm::vec4(2, 0, 0, 0), glm::vec4(0, 2, 0, 0), glm::vec4(0, 0, -1, 0),
                                      glm::vec4(-1, -1, 0, 1));
}

void Objects3D::ReleaseSharedResources() {
    // The count is decremented before the checks, so only the call that brings it to exactly zero
    // resets the resources; a negative count is logged and nothing is freed.
    --objects3d_instances;
    if (objects3d_instances < 0) {
        LogMsg("ERROR: Negative _objects3d_instances, how on earth did that happen?");
        return;
    }
    if (objects3d_instances != 0) return;
    LogVerbose("Cleaning up Objects3D shared resources...");
    glow_program.reset();
    color_program.reset();
    dof_program.reset();
    brdf_lut.reset();
    diffuse_env.reset();
    specular_env.reset();
    skybox_cube.reset();
    // The shadow cube is shared by every light of every container; it goes with the last of them,
    // while the context is still there.
    Light::ReleaseShadowTextures();
    LogVerbose("Objects3D shared resources cleanup done.");
}

int32_t Objects3D::GetInstanceCount() { return objects3d_instances; }
// Each of these returns null while no container exists, because the resources are reset with the
// last one.
ShaderProgram* Objects3D::GetGlowProgram() { return glow_program.get(); }
ShaderProgram* Objects3D::GetColorProgram() { return color_program.get(); }
ShaderProgram* Objects3D::GetDofProgram() { return dof_program.get(); }
const std::shared_ptr<Texture>& Objects3D::GetBrdfLut() { return brdf_lut; }
const std::shared_ptr<TextureCube>& Objects3D::GetDiffuseEnvironment() { return diffuse_env; }
const std::shared_ptr<TextureCube>& Objects3D::GetSpecularEnvironment() { return specular_env; }
const std::shared_ptr<TextureCube>& Objects3D::GetSkyBoxCube() { return skybox_cube; }

// Picks the reader by extension alone, compared case-sensitively, so ".GLB" is rejected. Every
// exception inside, the unsupported-format one included, is rethrown once with the prefix the
// header names.
void Objects3D::Load(const std::string& file, bool wrap) {
    try {
        const std::string extension = std::filesystem::path(file).extension().string();
        if (extension == ".gltf" || extension == ".glb") {
            if (!LoadGLTF(file, wrap)) throw std::runtime_error("Failed to load " + file);
            return;
        }
        throw std::runtime_error("3D scene of format " + extension + " not supported, only .gltf/.glb supported right now");
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("Fail during Objects3D::Load: ") + e.what());
    }
}

// The loader writes straight into _content while it is constructed. This always returns true, so
// Load's message for a false result is never produced from here.
bool Objects3D::LoadGLTF(const std::string& file, bool wrap) {
    LogVerbose("  Loading GLTF file {}", file);
    GLTF_Loader loader(file, _content, wrap);
    FinishLoad();
    LogVerbose("  [gltf] Done loading {}", file);
    return true;
}

void Objects3D::FinishLoad() {
    glm::vec3 min, max;
    // An empty name measures all visible, enabled geometry from the root.
    GetBoundingBox("", min, max);
    // A model without extent still needs light planes apart.
    const float diagonal = std::max(glm::length(max - min), 0.01f);
    const glm::vec3 centre = (min + max) * 0.5f;
    LogVerbose("    [bbox] diagonal is {}, center is {}", diagonal,
               fmt::format("({}, {}, {})", centre.x, centre.y, centre.z));
    // Near is a thousandth of the diagonal and far is twice it. For example, a 10-unit model gives
    // near 0.01 and far 20; a single-point model, clamped to 0.01, gives 0.00001 and 0.02.
    for (auto& light : _content.lights) light->SetNearFar(diagonal * 0.001f, diagonal * 2.0f);
    // Glow is turned on when any material has an emissive texture; this step never turns it off.
    if (std::ranges::any_of(_content.materials, [](const auto& m) { return m->emissive_texture != nullptr; })) {
        LogVerbose("  ..glow texture found, enabling glow pass");
        _glow = true;
    }
    LogVerbose("  ..prewarming...");
    Prewarm();
    LogVerbose("  ..prewarming complete");
}

void Objects3D::Prewarm() {
    // The glow target falls back to 512×512 while no Reshape has run, because sizes start at -1;
    // Reshape resizes it later.
    if (_glow && !_glow_fbo) _glow_fbo = std::make_unique<FBO>(_width > 0 ? _width : 512, _height > 0 ? _height : 512, 1, 0);
    // Called only to make sure node 0 exists, so the walk below always has a root, even for empty
    // content.
    GetRootNode();
    // The driver sees every buffer once; nothing may reach the picture behind the loading screen.
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    std::vector<bool> visited(_content.nodes.size(), false);
    PrewarmNode(0, visited);
    glPopAttrib();
}

// Draws children before the node's own meshes and skips hidden subtrees and disabled meshes, so
// only what would show now is uploaded. Visited flags keep shared or looping children from being
// walked twice. Each primitive's buffers are updated and then drawn once in its own mode, with no
// program set up from the render context.
void Objects3D::PrewarmNode(uint32_t index, std::vector<bool>& visited) {
    if (index >= _content.nodes.size() || visited[index]) return;
    visited[index] = true;
    const SceneNode& node = *_content.nodes[index];
    if (!node.visible) return;
    for (uint32_t child : node.children) PrewarmNode(child, visited);
    if (!node.meshes_enabled) return;
    for (uint32_t m : node.meshes) {
        Mesh& mesh = GetMesh(m);
        if (!mesh.enabled) continue;
        for (auto& primitive : mesh.primitives) {
            if (!primitive->UpdateBufferObjects()) ExitMsg(__FILE__, __LINE__, "Failed to update buffer objects!");
            primitive->drawable.Draw(primitive->primitive_mode);
        }
    }
}

// Applies the size to this container and then down its chain of gizmo containers. The seen set
// ends the chain when it comes back to a container already updated, including one that is its own
// gizmo container.
void Objects3D::Reshape(int32_t width, int32_t height, float aspect) {
    std::unordered_set<Objects3D*> seen;
    for (Objects3D* c = this; c != nullptr && seen.insert(c).second; c = c->_gizmo_container.get()) {
        c->_aspect = aspect;
        c->_width = width;
        c->_height = height;
        for (auto& light : c->_content.lights) light->Reshape(width, height);
        if (c->_glow_fbo) c->_glow_fbo->Resize(width, height);
        if (c->_dof_fbo) c->_dof_fbo->Resize(width, height);
    }
}

// Adds the master node on first use, so node 0 exists afterwards; many methods call this only for
// that effect.
std::shared_ptr<SceneNode> Objects3D::GetRootNode() {
    if (_content.nodes.empty()) _content.AddMasterNode();
    return _content.nodes[0];
}

// An empty name means the root. Names are matched in list order, so among duplicates the first
// wins, and no match ends the run.
std::shared_ptr<SceneNode>& Objects3D::GetNode(const std::string& name) {
    GetRootNode();
    if (name.empty()) return _content.nodes[0];
    for (auto& node : _content.nodes) {
        if (node->name == name) return node;
    }
    ExitMsgFmt(__FILE__, __LINE__, "Couldn't find node {}", name);
}

std::shared_ptr<SceneNode>& Objects3D::GetNodeByIndex(uint32_t index) {
    Assert(__FILE__, __LINE__, index < _content.nodes.size());
    return _content.nodes[index];
}

Mesh& Objects3D::GetMesh(uint32_t index) {
    Assert(__FILE__, __LINE__, index < _content.meshes.size());
    return *_content.meshes[index];
}

std::shared_ptr<Material>& Objects3D::GetMaterial(const std::string& name) {
    for (auto& material : _content.materials) {
        if (material->name == name) return material;
    }
    ExitMsgFmt(__FILE__, __LINE__, "Couldn't find material {}", name);
}

std::shared_ptr<Material>& Objects3D::GetMaterialByIndex(uint32_t index) {
    Assert(__FILE__, __LINE__, index < _content.materials.size());
    return _content.materials[index];
}

// Returns the first material with this name, the same one GetMaterial picks.
uint32_t Objects3D::GetMaterialIndex(const std::string& name) {
    for (size_t i = 0; i < _content.materials.size(); ++i) {
        if (_content.materials[i]->name == name) return static_cast<uint32_t>(i);
    }
    ExitMsgFmt(__FILE__, __LINE__, "Couldn't find material {}", name);
}

// Follows single-child chains down to a node with exactly one mesh and returns the material of
// that mesh's only primitive. More than one mesh, any number of primitives other than one, a dead
// end or a branch ends the run instead. The limit of node count plus one steps lets a chain pass
// every node once.
std::shared_ptr<Material>& Objects3D::GetNodeMaterial(const std::shared_ptr<SceneNode>& start) {
    const SceneNode* node = start.get();
    // A child chain that comes back to a node it passed would never end.
    for (size_t steps = 0; steps <= _content.nodes.size(); ++steps) {
        if (node->meshes.size() > 1) ExitMsg(__FILE__, __LINE__, "Multiple objects, ambiguous which material is desired");
        if (node->meshes.size() == 1) {
            const Mesh& mesh = GetMesh(node->meshes[0]);
            if (mesh.primitives.size() != 1) {
                ExitMsgFmt(__FILE__, __LINE__, "Unexpected number of primitives in mesh: {}", mesh.primitives.size());
            }
            return GetMaterialByIndex(mesh.primitives[0]->material_index);
        }
        if (node->children.empty()) ExitMsg(__FILE__, __LINE__, "No objects, no children, cannot find applicable material");
        if (node->children.size() > 1) {
            // Before exiting, prints the whole tree from the root, hidden nodes included, to show
            // the ambiguous branch.
            PrintNodeTree(false, 0, 0);
            ExitMsgFmt(__FILE__, __LINE__, "No objects, multiple children, ambiguous which material is desired from node {}",
                       node->name);
        }
        node = GetNodeByIndex(node->children[0]).get();
    }
    ExitMsgFmt(__FILE__, __LINE__, "Node {} leads into a cycle of children", start->name);
}

// Collects the node and its ancestors up to a negative parent, then multiplies from the root down,
// giving incoming × root × … × node. A node with several transforms fans one incoming matrix out
// into that many instances. For example, one identity meeting a node with 3 transforms becomes 3
// matrices; a later node with 3 multiplies them pairwise, while a later node with 2 ends the run.
void Objects3D::GetNodeWorldMatrices(uint32_t node_index, std::vector<glm::mat4>& matrices) {
    Assert(__FILE__, __LINE__, !_content.nodes.empty());
    // An empty list starts from a single identity matrix.
    if (matrices.empty()) matrices.emplace_back(1.0f);
    std::vector<const SceneNode*> chain;
    for (int64_t i = node_index; i >= 0; i = GetNodeByIndex(static_cast<uint32_t>(i))->parent) {
        const SceneNode& node = *GetNodeByIndex(static_cast<uint32_t>(i));
        // Parent links that loop would walk for ever.
        if (chain.size() > _content.nodes.size()) ExitMsgFmt(__FILE__, __LINE__, "Node {} has a cycle of parents", node.name);
        Assert(__FILE__, __LINE__, !node.transforms.empty());
        chain.push_back(&node);
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const auto& t = (*it)->transforms;
        Assert(__FILE__, __LINE__, !matrices.empty() && !t.empty());
        if (t.size() > 1) {
            if (matrices.size() == 1) matrices.resize(t.size(), matrices[0]);
            if (matrices.size() != t.size()) {
                ExitMsgFmt(__FILE__, __LINE__, "Conflicting amount of instances: {} incoming matrices, this node has {}",
                           matrices.size(), t.size());
            }
            for (size_t k = 0; k < t.size(); ++k) matrices[k] = matrices[k] * t[k];
        } else {
            // A single transform applies to every instance collected so far.
            for (auto& m : matrices) m = m * t[0];
        }
    }
}

// Min and max start at ±999999, so the first point sets both; with no matching geometry they stay
// there, leaving min above max. An empty name covers everything from the root, and a name covers
// that node's subtree. The result is always true, because a name that is not found ends the run.
bool Objects3D::GetBoundingBox(const std::string& name, glm::vec3& min, glm::vec3& max) {
    min = glm::vec3(999999.0f);
    max = glm::vec3(-999999.0f);
    GetRootNode();
    std::vector<bool> visited(_content.nodes.size(), false);
    if (!BoundingBoxWalk(0, name, min, max, name.empty(), visited)) {
        ExitMsgFmt(__FILE__, __LINE__, "Couldn't find node {}", name);
    }
    return true;
}

// A node counts only when its meshes are enabled and it is visible. Once a node matches, inside is
// true for its whole subtree. Every index of every primitive is moved by each world matrix, so all
// instances widen the box. A hidden node's own meshes are skipped, but its children are still
// walked.
bool Objects3D::BoundingBoxWalk(uint32_t index, const std::string& name, glm::vec3& min, glm::vec3& max, bool inside,
                                std::vector<bool>& visited) {
    if (index >= _content.nodes.size() || visited[index]) return false;
    visited[index] = true;
    const SceneNode& node = *_content.nodes[index];
    if (node.meshes_enabled && node.visible && (inside || node.name == name)) {
        std::vector<glm::mat4> world;
        GetNodeWorldMatrices(index, world);
        for (uint32_t m : node.meshes) {
            for (const auto& primitive : GetMesh(m).primitives) {
                if (primitive->position_stride != 3) ExitMsg(__FILE__, __LINE__, "Vertices stride is not 3!? (bbox_internal)");
                // Positions are packed three floats per vertex, so a list of 12 floats holds
                // vertices 0 to 3.
                const size_t vertices = primitive->positions.size() / 3;
                for (uint32_t k : primitive->indices) {
                    // Indices beyond the positions would read outside the list.
                    if (k >= vertices) {
                        ExitMsgFmt(__FILE__, __LINE__, "Index {} beyond the {} vertices of primitive {}", k, vertices,
                                   primitive->name);
                    }
                    const glm::vec4 p(primitive->positions[3 * k], primitive->positions[3 * k + 1],
                                      primitive->positions[3 * k + 2], 1.0f);
                    for (const auto& w : world) {
                        const glm::vec3 q(w * p);
                        min = glm::min(min, q);
                        max = glm::max(max, q);
                    }
                }
            }
        }
        inside = true;
    }
    bool found = false;
    // The child walk is evaluated before the ||, so every child is walked even after a match is
    // found.
    for (uint32_t child : node.children) found = BoundingBoxWalk(child, name, min, max, inside, visited) || found;
    // True when this node matched or lay inside a matching subtree, or when any descendant
    // matched.
    return inside || found;
}

// Depth-first with an explicit stack; children are pushed in reverse so they print in list order.
// With only_visible, hidden subtrees are skipped and nodes with disabled meshes stay unprinted,
// though their children print.
void Objects3D::PrintNodeTree(bool only_visible, uint32_t index, int32_t depth) {
    std::vector<std::pair<uint32_t, int32_t>> stack{{index, depth}};
    std::vector<bool> visited(_content.nodes.size(), false);
    while (!stack.empty()) {
        const auto [i, d] = stack.back();
        stack.pop_back();
        if (i >= _content.nodes.size() || visited[i]) continue;
        visited[i] = true;
        const SceneNode& node = *_content.nodes[i];
        if (only_visible && !node.visible) continue;
        if (!only_visible || node.meshes_enabled) {
            if (d <= 0) {
                LogVerbose("{}: {}", node.index, node.name);
            } else {
                // Pads an empty string to two spaces per level; for example, depth 2 puts four
                // spaces before "index: name".
                LogVerbose("{:{}}{}: {}", "", d * 2, node.index, node.name);
            }
        }
        for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) stack.emplace_back(*it, d + 1);
    }
}

// Materials are compared by pointer. When the material is absent, the found offset already equals
// list.size(), which is the slot push_back then fills, so the stored index is right either way.
void Objects3D::SetPrimitiveMaterial(Primitive& primitive, const std::shared_ptr<Material>& material) {
    auto& list = _content.materials;
    const auto found = std::ranges::find(list, material);
    primitive.material_index = static_cast<uint32_t>(found - list.begin());
    primitive.material = material;
    if (found == list.end()) list.push_back(material);
}

// Always makes a new mesh. A primitive already in the content list goes in under its position
// there; otherwise it goes in under list.size(). Then indices 0..n-1 are appended for its n
// vertices, and a stride of zero leaves the indices untouched.
Mesh& Objects3D::AddPrimitive(const std::shared_ptr<Primitive>& primitive) {
    Mesh& mesh = _content.AddMesh();
    const auto& list = _content.primitives;
    const auto found = std::ranges::find(list, primitive);
    if (found != list.end()) mesh.AddPrimitive(static_cast<uint32_t>(found - list.begin()), primitive);
    if (mesh.primitives.empty()) mesh.AddPrimitive(static_cast<uint32_t>(list.size()), primitive);
    if (primitive->position_stride != 0) {
        const size_t n = primitive->positions.size() / static_cast<size_t>(primitive->position_stride);
        for (size_t i = 0; i < n; ++i) primitive->indices.push_back(static_cast<uint32_t>(i));
        primitive->indices_changed = true;
    }
    return mesh;
}

// A null parent means the root. The node is named child-N, with N the node count before adding,
// and is linked both ways: by the parent index passed to AddNode and by the child entry pushed
// here.
std::shared_ptr<SceneNode> Objects3D::AddChildNode(std::shared_ptr<SceneNode> parent) {
    if (!parent) parent = GetRootNode();
    auto node = _content.AddNode(fmt::format("child-{}", _content.nodes.size()), parent->index);
    parent->children.push_back(static_cast<uint32_t>(node->index));
    return node;
}

// Looks the mesh up by pointer, keeping the last match. An unknown or null pointer gets a new
// empty mesh at the end, so the given mesh itself is never inserted.
std::shared_ptr<SceneNode> Objects3D::AddObject(const Mesh* mesh, std::shared_ptr<SceneNode> parent) {
    if (!parent) parent = GetRootNode();
    int64_t mesh_index = -1;
    for (size_t i = 0; i < _content.meshes.size(); ++i) {
        if (_content.meshes[i].get() == mesh) mesh_index = static_cast<int64_t>(i);
    }
    if (mesh_index < 0) {
        _content.AddMesh();
        mesh_index = static_cast<int64_t>(_content.meshes.size()) - 1;
        LogVerbose("Object not found, adding new at id {}", mesh_index);
    }
    auto node = _content.AddNode(fmt::format("child-{}", _content.nodes.size()), parent->index);
    node->meshes.push_back(static_cast<uint32_t>(mesh_index));
    parent->children.push_back(static_cast<uint32_t>(node->index));
    return node;
}

std::shared_ptr<Camera> Objects3D::AddCamera() { return _content.cameras.emplace_back(std::make_shared<Camera>()); }

std::shared_ptr<Light> Objects3D::AddLight() { return _content.lights.emplace_back(std::make_shared<Light>()); }

// Turning shadows off only clears the flags; shadow textures made earlier are kept.
void Objects3D::SetShadows(bool on) {
    _shadows = on;
    for (auto& light : _content.lights) {
        light->shadows = on;
        if (on) light->CreateShadowTextures();
    }
}

// Replaces the effect with a new one built on a fresh cube loaded from the current skybox cube's
// path, extension and flip, so the effect does not hold the render context's cube object.
void Objects3D::SetSkyBox(const glm::vec3& position, float size) {
    _skybox = std::make_unique<Effects::SkyBox>();
    const TextureCube& current = *_render_context._skybox_cube;
    auto cube = std::make_shared<TextureCube>(current.basePath, current.extension, current.flip);
    _skybox->init(position, size, std::move(cube));
    _skybox_on = true;
}

// One prefiltered cube becomes both this container's specular environment and its skybox, leaving
// the shared resources alone for other containers; SetSkyBox then loads the effect's own copy from
// the same path.
void Objects3D::LoadSkyBox(const std::string& base_path, const std::string& extension, const glm::vec3& position,
                           float size) {
    auto cube = get_prefiltered_cube(base_path, extension, true);
    _render_context._specular_env = cube;
    _render_context._skybox_cube = cube;
    SetSkyBox(position, size);
}
