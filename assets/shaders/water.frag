#version 330 core
precision highp float;

#include "lighting.glsl"

in vec3 v_world;
in vec3 v_normal;
in vec4 v_color;

uniform float u_time;
uniform vec4 u_rippleColor;
uniform float u_rippleScale;
uniform float u_rippleSpeed;
uniform float u_gloss;
// 0 at the low quality tier: one ripple train instead of two.
uniform int u_fineRipples;

layout(location = 0) out vec4 o_color;

// Bright ripple lines drifting across the surface: two warped wave trains whose crests meet.
float Ripples(vec2 p, float t) {
    float w1 = sin(p.x * 2.1 + t * 1.7 + 1.6 * sin(p.y * 1.3 + t * 0.9));
    float w2 = sin(p.y * 2.6 - t * 1.3 + 1.4 * sin(p.x * 1.1 - t * 0.7));
    float crest = max(w1, w2);
    return smoothstep(0.88, 0.98, crest);
}

void main() {
    float t = u_time * u_rippleSpeed * 2.0;
    vec2 p = v_world.xz * u_rippleScale;
    float ripple = Ripples(p, t);
    ripple = u_fineRipples != 0 ? ripple * 0.7 + Ripples(p * 1.7 + vec2(3.1, 7.7), t * 1.3) * 0.3 : ripple * 0.8;
    // Far away the lines would shimmer below a pixel: let them fade into the surface's colour.
    ripple *= 1.0 - smoothstep(0.08, 0.3, length(fwidth(p)));
    vec3 n = normalize(v_normal + vec3(0.06 * sin(p.x * 3.0 + t), 0.0, 0.06 * cos(p.y * 3.0 - t)));
    vec3 albedo = mix(v_color.rgb, u_rippleColor.rgb, clamp(ripple, 0.0, 1.0) * u_rippleColor.a);
    // Lighter where the surface is seen at a grazing angle, as water reflects the sky there.
    vec3 toEye = normalize(u_cameraPosition - v_world);
    float fresnel = pow(1.0 - max(dot(n, toEye), 0.0), 3.0);
    vec3 color = Lit(albedo, v_world, n, max(u_gloss, 0.35), false);
    color = mix(color, u_fogColor, fresnel * 0.35);
    o_color = vec4(Haze(color, v_world), 1.0);
}
