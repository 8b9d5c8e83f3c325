/*
 * Draws a container's node tree each frame. DrawSceneGraph runs the glow pass into its own target,
 * then the lit or shadowed scene, gizmos and boxes, then adds the glow and, when the camera
 * focuses, composites depth of field over the scene it captured. Every scene pass goes through
 * DrawNode, which multiplies matrices down the tree, fans out instances and hands each mesh the
 * render context prepared beforehand: lights, draw mode and the shadow-map flag. File-level flags
 * switch node drawing into a rehearsal that also draws hidden content and can be cut short.
 */
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "objects3d/material.h"
#include "objects3d/mesh.h"
#include "objects3d/objects3d.h"
#include "objects3d/primitive.h"
#include "util/camera/camera.h"
#include "util/easydraw/box.h"
#include "util/easydraw/easydraw.h"
#include "util/easydraw/icosphere.h"
#include "util/exit/exit.h"
#include "util/light/light.h"
#include "util/shaderprogram/shaderprogram.h"
#include "util/texture/texture.h"

namespace {

// Rehearsal state shared by every container and set only through the static setters.
bool draw_hidden_nodes = false;
bool (*rehearsal_cut)() = nullptr;

// Whether the per-instance colours of the mesh's materials fit a draw of count instances.
bool FitsInstanceColours(const Mesh& mesh, size_t count) {
    for (const auto& primitive : mesh.primitives) {
        const Material* material = primitive->material.get();
        if (material == nullptr) continue;
        const size_t base = material->instance_base_colors.size();
        const size_t emission = material->instance_emission_colors.size();
        if ((base != 0 && base != count) || (emission != 0 && emission != count)) return false;
    }
    return true;
}

}  // namespace

void Objects3D::SetDrawHiddenNodes(bool on) { draw_hidden_nodes = on; }

bool Objects3D::DrawsHiddenNodes() { return draw_hidden_nodes; }

void Objects3D::SetRehearsalCut(bool (*asked)()) { rehearsal_cut = asked; }

// The current camera's view, moved by its shake offset; at() throws when _cur_cam is out of range.
glm::mat4 Objects3D::CameraModelView() const {
    const Camera& camera = *_content.cameras.at(static_cast<size_t>(_cur_cam));
    return glm::translate(camera.view, camera.shake);
}

// Fresh on_path flags for each call, so the ancestry check covers one draw from this node down.
void Objects3D::DrawNode(const SceneNode& node, const std::vector<glm::mat4>& incoming, RenderContextDrawMode mode) {
    std::vector<bool> on_path(_content.nodes.size(), false);
    DrawNodeChecked(static_cast<uint32_t>(node.index), incoming, mode, on_path);
}

// Each incoming matrix is multiplied by each of the node's transforms. For example, 2 incoming and
// 3 transforms give 6 matrices, ordered a0b0, a0b1, a0b2, a1b0 and so on. Children draw before the
// node's own meshes, in list order or reversed by _reverse_child_order. A node without transforms
// draws nothing, children included.
void Objects3D::DrawNodeChecked(uint32_t index, const std::vector<glm::mat4>& incoming, RenderContextDrawMode mode,
                                std::vector<bool>& on_path) {
    // A scene's rehearsal builds programs for seconds on a software rasteriser; a quit waits no longer
    // than a node's draw.
    if (draw_hidden_nodes && rehearsal_cut != nullptr && rehearsal_cut()) return;
    Assert(__FILE__, __LINE__, index < _content.nodes.size());
    const SceneNode& node = *_content.nodes[index];
    if (node.transforms.empty()) return;
    Assert(__FILE__, __LINE__, !incoming.empty());
    // A child list that leads back to a node being drawn would recurse without end.
    if (on_path[index]) ExitMsgFmt(__FILE__, __LINE__, "Node {} is its own ancestor", node.name);
    // Dividing keeps the test from overflowing: with 4 transforms, at most 1<<20 incoming matrices
    // pass, and that product is exactly kMaxDrawInstances.
    if (incoming.size() > kMaxDrawInstances / node.transforms.size()) {
        ExitMsgFmt(__FILE__, __LINE__, "Node {} would draw {} x {} instances, more than {}", node.name, incoming.size(),
                   node.transforms.size(), kMaxDrawInstances);
    }
    // Set only while this subtree draws and cleared at the end, so a node reached through two
    // separate branches is allowed; only true ancestry trips the check.
    on_path[index] = true;
    std::vector<glm::mat4> combined;
    combined.reserve(incoming.size() * node.transforms.size());
    for (const auto& a : incoming) {
        for (const auto& b : node.transforms) combined.push_back(a * b);
    }
    // A hidden node hides its whole subtree outside a rehearsal; disabled meshes hide only the
    // node's own meshes.
    const bool shown = node.visible || draw_hidden_nodes;
    if (shown) {
        if (_reverse_child_order) {
            for (auto it = node.children.rbegin(); it != node.children.rend(); ++it) DrawNodeChecked(*it, combined, mode, on_path);
        } else {
            for (uint32_t child : node.children) DrawNodeChecked(child, combined, mode, on_path);
        }
    }
    if (shown && (node.meshes_enabled || draw_hidden_nodes)) {
        const Camera& camera = *_content.cameras.at(static_cast<size_t>(_cur_cam));
        for (uint32_t m : node.meshes) {
            Mesh& mesh = GetMesh(m);
            // Parts merged into instances of another node stay hidden and share that node's
            // material, whose instance colours fit only it: a rehearsal leaves them out.
            if (draw_hidden_nodes && !FitsInstanceColours(mesh, combined.size())) continue;
            mesh.Draw(_render_context, mode, combined, camera, node.morph_weights);
        }
    }
    on_path[index] = false;
}

// Starts the tree from the camera's model-view as its only instance. Only enabled lights enter the
// context, and none when lighting is off; all GL state is restored afterwards.
void Objects3D::DrawLit() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    const std::vector<glm::mat4> incoming{CameraModelView()};
    _render_context._lights.clear();
    if (_lighting) {
        for (const auto& light : _content.lights) {
            if (light->enabled) _render_context._lights.push_back(light);
        }
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    DrawNode(*GetRootNode(), incoming, RenderContextDrawMode::Normal);
    glPopAttrib();
}

// Lights whose type is 3 are left out of both paths. With no shadowing light, only the ambient
// pass is drawn.
void Objects3D::DrawLitShadowed() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glEnable(GL_DEPTH_TEST);
    const std::vector<glm::mat4> incoming{CameraModelView()};
    _render_context._lights.clear();
    const auto root = GetRootNode();
    std::vector<std::shared_ptr<Light>> shadowing;
    if (_lighting) {
        for (const auto& light : _content.lights) {
            if (light->enabled && light->type != 3) shadowing.push_back(light);
        }
    }
    if (shadowing.size() == 1 && !HasTranslucentPrimitives()) {
        // The ambient picture and the one light's shadowed share in a single pass: the same sum as
        // the passes below, rounded once, and every pixel shaded once instead of twice. Translucent
        // content keeps the passes: through it the light on what lies behind shows undimmed, and
        // the shows' translucent content is made for that look.
        DrawShadowMap(*root, shadowing.front());
        glDepthFunc(GL_LESS);
        DrawNode(*root, incoming, RenderContextDrawMode::Normal);
        ReleaseShadowMap();
    } else {
        // The ambient pass tests with LESS, and each lighting pass uses LEQUAL so its fragments
        // pass at the depths the ambient pass left.
        glDepthFunc(GL_LESS);
        DrawNode(*root, incoming, RenderContextDrawMode::ShadowAmbient);
        for (const auto& light : shadowing) {
            DrawShadowMap(*root, light);
            glDepthFunc(GL_LEQUAL);
            DrawNode(*root, incoming, RenderContextDrawMode::ShadowLighting);
            ReleaseShadowMap();
        }
    }
    glPopAttrib();
}

// Counts every mesh in the content, reachable or not.
bool Objects3D::HasTranslucentPrimitives() const {
    for (const auto& mesh : _content.meshes) {
        for (const auto& primitive : mesh->primitives) {
            if (primitive->material && primitive->material->alpha_mode == AlphaMode::BLEND) return true;
        }
    }
    return false;
}

// Switches the light's shadows on and makes its textures before drawing. Only this light is left
// in the context, both for the depth passes and for the lit pass that follows. Each of the six
// faces draws the tree from the root, with the face's view as the only incoming matrix.
void Objects3D::DrawShadowMap(const SceneNode& root, const std::shared_ptr<Light>& light) {
    glDepthFunc(GL_LESS);
    light->shadows = true;
    light->CreateShadowTextures();
    _render_context._lights = {light};
    for (int face = 0; face < 6; ++face) {
        const glm::mat4 face_view = light->BeginShadowFace(face);
        DrawNode(root, {face_view}, RenderContextDrawMode::ShadowDepthWrite);
        light->EndShadowFace();
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, Light::GetShadowTexture());
    _render_context._shadow_map_bound = true;
}

// Undoes the binding made by DrawShadowMap on unit 0; it is called after each pass that used the
// cube.
void Objects3D::ReleaseShadowMap() {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glDisable(GL_TEXTURE_CUBE_MAP);
    _render_context._shadow_map_bound = false;
}

// Makes the gizmo container draw plainly, with glow, lighting and shadows off, through this
// container's current camera. Its slot 0 holds the same camera pointer, not a copy.
void Objects3D::PrepareGizmoContainer() {
    Objects3D& gizmos = *_gizmo_container;
    gizmos._glow = false;
    gizmos._lighting = false;
    gizmos._shadows = false;
    for (auto& light : gizmos._content.lights) light->shadows = false;
    const auto& camera = _content.cameras.at(static_cast<size_t>(_cur_cam));
    if (gizmos._content.cameras.empty()) {
        gizmos._content.cameras.push_back(camera);
    } else if (gizmos._content.cameras[0] != camera) {
        gizmos._content.cameras[0] = camera;
    }
    gizmos._cur_cam = 0;
    gizmos.GetRootNode();
}

// Needs a Reshape first. With empty content it returns after resetting the context, before the
// camera check. Order matters here: the depth-of-field target is bound before the skybox and scene
// so it captures them, and the glow target is filled and unbound before the lit pass. Glow is then
// added onto the scene before the depth-of-field composite reads the result.
void Objects3D::DrawSceneGraph() {
    if (_width <= 0 || _height <= 0) {
        ExitMsgFmt(__FILE__, __LINE__, "DrawSceneGraph on scene {} called without reshaping!", fmt::ptr(this));
    }
    _render_context._shadow_map_bound = false;
    _render_context._lights.clear();
    // Missing-uniform reports are on only while the debug view is 8.
    shaderprogram_report_missing_uniforms = _render_context._debug_view == 8;
    if (_content.nodes.empty()) return;
    if (_cur_cam < 0 || static_cast<size_t>(_cur_cam) >= _content.cameras.size()) {
        ExitMsgFmt(__FILE__, __LINE__, "cur_cam {} out of range for {} cameras!", _cur_cam, _content.cameras.size());
    }
    const auto& camera = _content.cameras[static_cast<size_t>(_cur_cam)];
    if (camera->focusEnable) {
        // Made on first use at the reshaped size; Reshape resizes it later.
        if (!_dof_fbo) _dof_fbo = std::make_unique<FBO>(_width, _height, 4, 0);
        _dof_fbo->Bind(true);
    }
    if (_skybox_on && _skybox->_initialized) {
        _skybox->setCamera(camera, _width, _height, _aspect);
        _skybox->render(0.0);
    }
    camera->Apply(_width, _height, _aspect);
    if (_glow) {
        if (!_glow_fbo) _glow_fbo = std::make_unique<FBO>(_width, _height, 1, 0);
        // In the additive composite, black areas of the glow target add nothing.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        _glow_fbo->Bind(true);
        // The glow pass draws without lights.
        _render_context._lights.clear();
        const std::vector<glm::mat4> incoming{CameraModelView()};
        DrawNode(*GetRootNode(), incoming, RenderContextDrawMode::Glow);
        // Gizmos join the glow picture only when gizmos are on and the gizmo container is another
        // object.
        if (_light_gizmos && _gizmo_container && _gizmo_container.get() != this) {
            PrepareGizmoContainer();
            auto root = _gizmo_container->GetRootNode();
            for (const auto& light : _content.lights) {
                // The root's first transform is saved, prefixed with a move to the light, and
                // restored after each light, so the gizmo tree is left as it was.
                const glm::mat4 saved = root->transforms.at(0);
                // Moved in world units: a scaled gizmo root still sits at the light.
                root->transforms[0] = glm::translate(glm::mat4(1.0f), light->position) * saved;
                _gizmo_container->DrawNode(*root, incoming, RenderContextDrawMode::Glow);
                root->transforms[0] = saved;
            }
        }
        _glow_fbo->Unbind();
    }
    // Shadows also need at least one light in the content; otherwise the plain lit path runs.
    if (_shadows && !_content.lights.empty()) {
        DrawLitShadowed();
    } else {
        DrawLit();
    }
    if (_light_gizmos) DrawLightGizmos(_light_gizmo_size);
    if (_bounding_boxes) DrawBoundingBox("");
    // One-one blending means glow only brightens the scene. Depth testing is off for the
    // full-screen quad.
    if (_glow && _glow_fbo) {
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        ShaderProgram& glow = *GetGlowProgram();
        glow.Bind();
        glow.SetMat4("ProjectionMatrix", _unit_quad_projection);
        glow.SetInt("u_Texture", 0);
        glow.SetInt("u_GlowSamples", _glow_samples);
        glow.SetFloat("u_GlowScale", _glow_scale);
        glow.SetFloat("u_GlowIntensity", _glow_intensity);
        _glow_fbo->GetColorTextures().at(0)->Draw(0.0f, 0.0f, 1.0f, 1.0f);
        glPopAttrib();
    }
    if (camera->focusEnable) {
        _dof_fbo->Unbind();
        glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDepthMask(GL_TRUE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        ShaderProgram& dof = *GetDofProgram();
        dof.Bind();
        dof.SetMat4("ProjectionMatrix", _unit_quad_projection);
        dof.SetInt("tex_sharp", 0);
        // Depth goes to unit 1 through BindDepthTexture below, and the sharp colour goes to unit
        // 0.
        dof.SetInt("tex_depth", 1);
        dof.SetFloat("focus_point", camera->focusPoint);
        dof.SetFloat("focus_range", camera->focusRange);
        dof.SetFloat("focus_falloff", camera->focusFalloff);
        dof.SetFloat("focus_debug", camera->focusDebug);
        dof.SetInt("focus_samples", camera->focusSamples);
        dof.SetFloat("focus_scale", camera->focusScale);
        dof.SetFloat("zNear", camera->znear);
        dof.SetFloat("zFar", camera->zfar);
        _dof_fbo->BindDepthTexture(1);
        // Texture::Draw switches the depth test off; the composite writes the scene's depth through
        // the test it keeps here, so later drawing of the frame meets the real depth.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, _dof_fbo->GetColorTextures().at(0)->GetId());
        draw_rect(0.0f, 0.0f, 1.0f, 1.0f);
        glPopAttrib();
    }
}

// With a separate gizmo container, its whole scene graph is drawn once per enabled light, its root
// moved to the light and restored each time. That DrawSceneGraph needs a size, which Reshape
// passes down the chain. Otherwise each enabled light whose type isn't 3 is drawn as an icosphere
// in the light's colour.
void Objects3D::DrawLightGizmos(float size) {
    Assert(__FILE__, __LINE__, !_content.cameras.empty() && _width > 0 && _height > 0);
    if (_gizmo_container && _gizmo_container.get() != this) {
        PrepareGizmoContainer();
        auto root = _gizmo_container->GetRootNode();
        for (const auto& light : _content.lights) {
            if (!light->enabled) continue;
            const glm::mat4 saved = root->transforms.at(0);
            // Moved in world units: a scaled gizmo root still sits at the light.
            root->transforms[0] = glm::translate(glm::mat4(1.0f), light->position) * saved;
            _gizmo_container->DrawSceneGraph();
            root->transforms[0] = saved;
        }
        return;
    }
    Camera& camera = *_content.cameras[static_cast<size_t>(_cur_cam)];
    // Apply also returns the projection that the colour program needs.
    const glm::mat4 projection = camera.Apply(_width, _height, _aspect);
    ShaderProgram& program = *GetColorProgram();
    program.Bind();
    program.SetMat4("ProjectionMatrix", projection);
    for (const auto& light : _content.lights) {
        if (!light->enabled || light->type == 3) continue;
        program.SetMat4("ModelViewMatrix", glm::translate(CameraModelView(), light->position));
        program.SetVec4("Color", glm::vec4(light->color, 1.0f));
        draw_icosphere(size);
    }
}

// The box sits on the midpoint with the extent as its size and is drawn twice. A translucent fill,
// with depth testing off, shows through geometry; then the edges draw as lines with depth testing
// on. Blend, cull and texture state stay set after return, and the polygon mode ends as fill.
void Objects3D::DrawBoundingBox(const std::string& name) {
    glm::vec3 min, max;
    GetBoundingBox(name, min, max);
    Assert(__FILE__, __LINE__, !_content.cameras.empty() && _width > 0 && _height > 0);
    Camera& camera = *_content.cameras[static_cast<size_t>(_cur_cam)];
    const glm::mat4 projection = camera.Apply(_width, _height, _aspect);
    glDisable(GL_TEXTURE_CUBE_MAP);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    // With source alpha and one, the 0.3-alpha blue adds light to whatever lies behind it.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_CULL_FACE);
    const glm::vec3 centre = (min + max) * 0.5f;
    const glm::vec3 size = glm::abs(max - min);
    ShaderProgram& program = *GetColorProgram();
    program.Bind();
    program.SetVec4("Color", glm::vec4(0.0f, 0.5f, 1.0f, 0.3f));
    program.SetMat4("ProjectionMatrix", projection);
    program.SetMat4("ModelViewMatrix", glm::translate(CameraModelView(), centre));
    glDisable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    draw_box(size.x, size.y, size.z);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    draw_box(size.x, size.y, size.z);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
