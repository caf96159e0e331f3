#version 330 core
precision highp float;

in vec2 v_ndc;

uniform mat4 u_inverseViewProjection;
uniform vec3 u_skyTop;
uniform vec3 u_skyHorizon;
uniform vec3 u_skyGround;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 nearPoint = u_inverseViewProjection * vec4(v_ndc, -1.0, 1.0);
    vec4 farPoint = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
    vec3 direction = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w);
    float up = direction.y;
    vec3 color = up >= 0.0 ? mix(u_skyHorizon, u_skyTop, pow(clamp(up, 0.0, 1.0), 0.55))
                           : mix(u_skyHorizon, u_skyGround, clamp(-up * 6.0, 0.0, 1.0));
    o_color = vec4(color, 1.0);
}
