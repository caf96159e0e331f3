#version 330 core
precision highp float;

// Depth only; the colour output exists because every fragment shader needs a body.
layout(location = 0) out vec4 o_color;

void main() {
    o_color = vec4(1.0);
}
