#version 330 core
precision highp float;

layout(location = 0) in vec3 a_position;

#include "instance.glsl"

uniform mat4 u_lightMatrix;

void main() {
    mat4 model;
    vec4 tint;
    gl_Position = FetchInstance(model, tint) ? u_lightMatrix * (model * vec4(a_position, 1.0)) : kNowhere;
}
