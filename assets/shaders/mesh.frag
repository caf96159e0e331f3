#version 330 core
precision highp float;

#include "lighting.glsl"

in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;

uniform int u_lit;
uniform int u_flat;
uniform float u_gloss;

layout(location = 0) out vec4 o_color;

void main() {
    // Faceted: the triangle's own normal, from how the position changes across the screen.
    vec3 n = u_flat == 1 ? normalize(cross(dFdy(v_world), dFdx(v_world))) : normalize(v_normal);
    vec3 color = u_lit == 1 ? Lit(v_color.rgb, v_world, n, u_gloss, true) : v_color.rgb;
    o_color = vec4(Haze(color, v_world), v_color.a);
}
