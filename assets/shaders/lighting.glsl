// Sun, hemisphere ambient, soft shadows and haze, shared by the lit surfaces.
uniform vec3 u_cameraPosition;
uniform vec3 u_lightDirection;  // the way the light travels
uniform vec3 u_lightColor;
uniform vec3 u_ambientSky;
uniform vec3 u_ambientGround;
uniform vec3 u_fogColor;
uniform vec2 u_fog;  // start, end
uniform int u_shadows;
uniform float u_shadowStrength;
uniform mat4 u_shadowMatrix;
uniform float u_shadowBlur;     // in texels
uniform float u_shadowTexel;    // 1 / map size
uniform float u_normalOffset;   // world units
uniform highp sampler2DShadow u_shadowMap;

// 1 in full sun, 0 in full shadow, looked up a little along the surface normal so surfaces do not shadow
// themselves.
float SunVisibility(vec3 world, vec3 normal, bool soft) {
    if (u_shadows == 0) return 1.0;
    vec4 s = u_shadowMatrix * vec4(world + normal * u_normalOffset, 1.0);
    vec3 p = s.xyz / s.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
    // Farther from the sun than every caster: shadowed by whatever is above it.
    p.z = min(p.z, 0.9999);
    float ref = p.z - 0.0015;
    // One tap filtered over 2x2 texels by the hardware, or four of them for an edge about three texels wide.
    if (!soft) return texture(u_shadowMap, vec3(p.xy, ref));
    vec2 spread = vec2(u_shadowTexel * u_shadowBlur * 0.75);
    float sum = texture(u_shadowMap, vec3(p.xy + vec2(-spread.x, -spread.y), ref)) +
                texture(u_shadowMap, vec3(p.xy + vec2(spread.x, -spread.y), ref)) +
                texture(u_shadowMap, vec3(p.xy + vec2(-spread.x, spread.y), ref)) +
                texture(u_shadowMap, vec3(p.xy + vec2(spread.x, spread.y), ref));
    // Fade out towards the map's border instead of ending in a hard line.
    vec2 edge = min(p.xy, 1.0 - p.xy);
    float fade = clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0);
    return mix(1.0, sum * 0.25, fade);
}

// Bright surfaces roll off softly towards white instead of clipping flat.
vec3 Shoulder(vec3 color) {
    vec3 over = max(color - 0.8, 0.0);
    return min(color, 0.8) + 0.2 * over / (over + 0.2);
}

// `soft`: the wider shadow edge, for the surfaces a player looks at; water takes the single tap.
vec3 Lit(vec3 albedo, vec3 world, vec3 normal, float gloss, bool soft) {
    vec3 toLight = -u_lightDirection;
    float facing = dot(normal, toLight);
    float sun = max(facing, 0.0);
    float visible = facing > 0.0 ? SunVisibility(world, normal, soft) : 0.0;
    float shadow = mix(1.0, visible, u_shadowStrength);
    vec3 ambient = mix(u_ambientGround, u_ambientSky, normal.y * 0.5 + 0.5);
    vec3 color = albedo * (ambient + u_lightColor * sun * shadow);
    if (gloss > 0.0) {
        vec3 toEye = normalize(u_cameraPosition - world);
        vec3 halfway = normalize(toLight + toEye);
        float glint = pow(max(dot(normal, halfway), 0.0), mix(8.0, 96.0, gloss)) * gloss;
        color += u_lightColor * glint * visible * 0.6;
    }
    return Shoulder(color);
}

vec3 Haze(vec3 color, vec3 world) {
    float d = length(world - u_cameraPosition);
    float f = clamp((d - u_fog.x) / max(u_fog.y - u_fog.x, 0.001), 0.0, 1.0);
    return mix(color, u_fogColor, f * f);
}
