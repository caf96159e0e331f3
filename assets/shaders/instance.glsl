// The drawn instance: copy `a_copy` of the mesh in group gl_InstanceID reads instance u_first + index from
// the instance texture, four texels each (the model matrix's three rows, then the tint), 256 to a row.
layout(location = 2) in float a_copy;

uniform highp sampler2D u_instances;
uniform int u_first;
uniform int u_count;
uniform int u_copies;

// False for the spare copies of the last group, which must not be drawn.
bool FetchInstance(out mat4 model, out vec4 tint) {
    int index = gl_InstanceID * u_copies + int(a_copy + 0.5);
    if (index >= u_count) {
        model = mat4(0.0);
        tint = vec4(0.0);
        return false;
    }
    int i = u_first + index;
    ivec2 at = ivec2((i % 256) * 4, i / 256);
    vec4 r0 = texelFetch(u_instances, at, 0);
    vec4 r1 = texelFetch(u_instances, at + ivec2(1, 0), 0);
    vec4 r2 = texelFetch(u_instances, at + ivec2(2, 0), 0);
    model = mat4(vec4(r0.x, r1.x, r2.x, 0.0), vec4(r0.y, r1.y, r2.y, 0.0), vec4(r0.z, r1.z, r2.z, 0.0),
                 vec4(r0.w, r1.w, r2.w, 1.0));
    tint = texelFetch(u_instances, at + ivec2(3, 0), 0);
    return true;
}

// Outside every clip plane: the triangles of a spare copy vanish.
const vec4 kNowhere = vec4(0.0, 0.0, 2.0, 1.0);
