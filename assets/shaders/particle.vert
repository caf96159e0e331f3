#version 330 core
precision highp float;

layout(location = 0) in vec2 a_corner;  // -1 .. 1
layout(location = 3) in vec4 a_positionSize;
layout(location = 4) in vec4 a_color;

uniform mat4 u_viewProjection;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;

out vec2 v_corner;
out vec4 v_color;

void main() {
    float half_size = 0.5 * a_positionSize.w;
    vec3 world = a_positionSize.xyz + (u_cameraRight * a_corner.x + u_cameraUp * a_corner.y) * half_size;
    v_corner = a_corner;
    v_color = a_color;
    gl_Position = u_viewProjection * vec4(world, 1.0);
}
