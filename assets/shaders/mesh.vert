#version 330 core
precision highp float;

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;

#include "instance.glsl"

uniform mat4 u_viewProjection;

out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;

void main() {
    mat4 model;
    vec4 tint;
    if (!FetchInstance(model, tint)) {
        gl_Position = kNowhere;
        v_world = vec3(0.0);
        v_normal = vec3(0.0, 1.0, 0.0);
        v_color = vec4(0.0);
        return;
    }
    vec4 world = model * vec4(a_position, 1.0);
    // The inverse transpose of a rotation times a scale: the same rotation, the inverse scale.
    vec3 inverseScale2 = vec3(1.0 / max(dot(model[0].xyz, model[0].xyz), 1e-12),
                              1.0 / max(dot(model[1].xyz, model[1].xyz), 1e-12),
                              1.0 / max(dot(model[2].xyz, model[2].xyz), 1e-12));
    v_normal = mat3(model) * (a_normal * inverseScale2);
    v_world = world.xyz;
    v_color = tint;
    gl_Position = u_viewProjection * world;
}
