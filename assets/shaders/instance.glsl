// The drawn instance: copy `a_copy` of the mesh in group gl_InstanceID reads instance u_first + index from
// the instance texture, five texels each (the model matrix's columns, then the tint), 256 to a row.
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
    ivec2 at = ivec2((i % 256) * 5, i / 256);
    model = mat4(texelFetch(u_instances, at, 0), texelFetch(u_instances, at + ivec2(1, 0), 0),
                 texelFetch(u_instances, at + ivec2(2, 0), 0), texelFetch(u_instances, at + ivec2(3, 0), 0));
    tint = texelFetch(u_instances, at + ivec2(4, 0), 0);
    return true;
}

// Outside every clip plane: the triangles of a spare copy vanish.
const vec4 kNowhere = vec4(0.0, 0.0, 2.0, 1.0);
