#version 330 core
precision highp float;

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;

#include "instance.glsl"

uniform mat4 u_viewProjection;
uniform float u_time;
uniform float u_waveHeight;
uniform float u_rippleSpeed;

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
    // A slow swell of two crossing waves, with its slope for the normal.
    float t = u_time * (0.6 + u_rippleSpeed);
    float a = world.x * 0.55 + t * 1.3;
    float b = world.z * 0.45 - t * 1.1;
    world.y += u_waveHeight * 0.5 * (sin(a) + sin(b));
    vec2 slope = u_waveHeight * 0.5 * vec2(0.55 * cos(a), 0.45 * cos(b));
    v_normal = normalize(vec3(-slope.x, 1.0, -slope.y));
    v_world = world.xyz;
    v_color = tint;
    gl_Position = u_viewProjection * world;
}
