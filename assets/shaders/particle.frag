#version 330 core
precision highp float;

in vec2 v_corner;
in vec4 v_color;

layout(location = 0) out vec4 o_color;

// A soft round puff, a little lighter in the middle.
void main() {
    float d = length(v_corner);
    if (d >= 1.0) discard;
    float alpha = 1.0 - smoothstep(0.55, 1.0, d);
    vec3 color = v_color.rgb * (1.08 - 0.16 * d);
    o_color = vec4(color, v_color.a * alpha);
}
