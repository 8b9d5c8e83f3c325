/*
 * Binds one of two texture programs kept in a function-local static array, indexed by the enum's
 * value. Both programs are built, and the projection is computed, on the first call only.
 */
#include "scenes/scene_manager_programs.h"

#include <glm/mat4x4.hpp>

#include "util/shaderprogram/builtin_shaders.h"
#include "util/shaderprogram/shaderconstructor.h"
#include "util/shaderprogram/shaderprogram.h"

void BindSceneManagerProgram(SceneManagerProgram which) {
    static const glm::mat4 projection = unit_square_projection();
    static ShaderProgram programs[] = {ShaderProgram(ShaderConstructor::DefaultTexture2D("SceneManager")),
                                       ShaderProgram(ShaderConstructor::DefaultTexture2D("SceneManager"))};
    ShaderProgram& program = programs[static_cast<int>(which)];
    program.Bind();
    program.SetMat4("ProjectionMatrix", projection);
    program.SetInt("Texture", 0);
}
