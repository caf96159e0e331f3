#version 330 core
precision highp float;

layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_color;

uniform mat4 u_viewProjection;
uniform float u_time;
uniform float u_waveHeight;
uniform float u_rippleSpeed;

out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;

void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // A slow swell of two crossing waves, with its slope for the normal.
    float t = u_time * (0.6 + u_rippleSpeed);
    float a = world.x * 0.55 + t * 1.3;
    float b = world.z * 0.45 - t * 1.1;
    world.y += u_waveHeight * 0.5 * (sin(a) + sin(b));
    vec2 slope = u_waveHeight * 0.5 * vec2(0.55 * cos(a), 0.45 * cos(b));
    v_normal = normalize(vec3(-slope.x, 1.0, -slope.y));
    v_world = world.xyz;
    v_color = a_color;
    gl_Position = u_viewProjection * world;
}
