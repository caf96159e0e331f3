#version 330 core
precision highp float;

in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_texture;
uniform int u_sdf;
uniform float u_smoothing;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 texel = texture(u_texture, v_uv);
    if (u_sdf == 1) {
        // The alpha is a distance field: 0.5 is the glyph's edge.
        float coverage = smoothstep(0.5 - u_smoothing, 0.5 + u_smoothing, texel.a);
        o_color = vec4(v_color.rgb, v_color.a * coverage);
    } else {
        o_color = texel * v_color;
    }
}
