#include "scenes/scene.h"

#include <GL/glew.h>

#include "util/text/text.h"

void Scene::Reshape(int width, int height) {
    _width = width;
    _height = height;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    glScissor(0, 0, width, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void Scene::TextReshape(int width, int height, Text& text) {
    Scene::Reshape(width, height);
    // A text area below 2 pixels is not usable; the text keeps the last usable one.
    if (width >= 2 && height >= 2) text.Reshape(width, height);
}
