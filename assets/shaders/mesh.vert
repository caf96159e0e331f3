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

out vec3 v_world;
out vec3 v_normal;
out vec4 v_color;

void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // The inverse transpose of a rotation times a scale: the same rotation, the inverse scale.
    vec3 inverseScale2 = vec3(1.0 / max(dot(a_model0.xyz, a_model0.xyz), 1e-12),
                              1.0 / max(dot(a_model1.xyz, a_model1.xyz), 1e-12),
                              1.0 / max(dot(a_model2.xyz, a_model2.xyz), 1e-12));
    v_normal = mat3(model) * (a_normal * inverseScale2);
    v_world = world.xyz;
    v_color = a_color;
    gl_Position = u_viewProjection * world;
}
