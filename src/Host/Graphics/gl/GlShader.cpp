// The fixed-function pipeline as one generated program: transforms, per-vertex lights, texture
// stage 0, alpha test and fog follow the device's states through uniforms; flat shading, which
// needs its own interpolation, selects one of two builds.
#include <cstdio>
#include <cstring>

#include "Host/Graphics/gl/GlDevice.h"

namespace HostGraphics::Gl {

namespace {

const char* const kVertexSource = R"(
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec2 a_texcoord;
uniform mat4 u_world, u_view, u_projection;
uniform vec4 u_clip;  // pixel-centre shift x and y, y direction, depth remap
uniform int u_lighting, u_normalize;
uniform vec4 u_ambient, u_materialAmbient, u_materialEmissive;
uniform int u_lightType[8];
uniform vec4 u_lightDiffuse[8];
uniform vec3 u_lightPosition[8], u_lightDirection[8];
uniform vec4 u_lightAttenuation[8];  // constant, linear, quadratic, range
uniform int u_fogVertexMode, u_rangeFog;
uniform vec3 u_fogParams;  // start, end, density
INTERPOLATION out vec4 v_colour;
out vec2 v_texcoord;
out float v_fog;

float FogFactor(int mode, float d) {
    if (mode == 1) return exp(-d * u_fogParams.z);
    if (mode == 2) return exp(-(d * u_fogParams.z) * (d * u_fogParams.z));
    if (mode == 3) return clamp((u_fogParams.y - d) / (u_fogParams.y - u_fogParams.x), 0.0, 1.0);
    return 1.0;
}

vec4 Lit(vec3 position, vec3 normal, vec4 diffuse) {
    vec3 n = mat3(u_world) * normal;
    if (u_normalize != 0 && dot(n, n) > 0.0) n = normalize(n);
    vec3 sum = u_ambient.rgb * u_materialAmbient.rgb + u_materialEmissive.rgb;
    for (int i = 0; i < 8; ++i) {
        if (u_lightType[i] == 0) continue;
        vec3 toLight;
        float attenuation = 1.0;
        if (u_lightType[i] == 3) {
            toLight = -u_lightDirection[i];
        } else {
            toLight = u_lightPosition[i] - position;
            float d = length(toLight);
            if (d > u_lightAttenuation[i].w) continue;
            vec3 a = u_lightAttenuation[i].xyz;
            float falloff = a.x + a.y * d + a.z * d * d;
            attenuation = falloff > 0.0 ? 1.0 / falloff : 1.0;
        }
        float lambert = dot(toLight, toLight) > 0.0 ? max(dot(n, normalize(toLight)), 0.0) : 0.0;
        sum += u_lightDiffuse[i].rgb * diffuse.rgb * lambert * attenuation;
    }
    return vec4(clamp(sum, 0.0, 1.0), diffuse.a);
}

void main() {
    vec4 world = u_world * a_position;
    vec4 eye = u_view * world;
    vec4 clip = u_projection * eye;
    v_colour = u_lighting != 0 ? Lit(world.xyz, a_normal, a_colour) : a_colour;
    v_texcoord = a_texcoord;
    v_fog = FogFactor(u_fogVertexMode, u_rangeFog != 0 ? length(eye.xyz) : eye.z);
    clip.xy += u_clip.xy * clip.w;
    clip.y *= u_clip.z;
    if (u_clip.w > 0.5) clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

const char* const kFragmentSource = R"(
uniform sampler2D u_texture0;
uniform int u_textured;
uniform ivec3 u_colourOp, u_alphaOp;  // operation, first and second argument
uniform int u_alphaFunc, u_alphaRef;
uniform int u_fogTableMode, u_fogWDepth;
uniform vec3 u_fogParams;
uniform vec4 u_fogColour;
INTERPOLATION in vec4 v_colour;
in vec2 v_texcoord;
in float v_fog;
out vec4 o_colour;

vec4 Argument(int which, vec4 texel) { return which == 2 ? texel : v_colour; }

vec4 Combine(ivec3 op, vec4 texel) {
    vec4 a = Argument(op.y, texel), b = Argument(op.z, texel);
    if (op.x == 2) return a;
    if (op.x == 3) return b;
    if (op.x == 4) return a * b;
    if (op.x == 5) return clamp(a * b * 2.0, 0.0, 1.0);
    if (op.x == 6) return clamp(a * b * 4.0, 0.0, 1.0);
    if (op.x == 7) return clamp(a + b, 0.0, 1.0);
    return v_colour;
}

bool Passes(int func, int value, int reference) {
    if (func == 1) return false;
    if (func == 2) return value < reference;
    if (func == 3) return value == reference;
    if (func == 4) return value <= reference;
    if (func == 5) return value > reference;
    if (func == 6) return value != reference;
    if (func == 7) return value >= reference;
    return true;
}

float TableFog() {
    float d = u_fogWDepth != 0 ? 1.0 / gl_FragCoord.w : gl_FragCoord.z;
    if (u_fogTableMode == 1) return exp(-d * u_fogParams.z);
    if (u_fogTableMode == 2) return exp(-(d * u_fogParams.z) * (d * u_fogParams.z));
    return clamp((u_fogParams.y - d) / (u_fogParams.y - u_fogParams.x), 0.0, 1.0);
}

void main() {
    vec4 texel = u_textured != 0 ? texture(u_texture0, v_texcoord) : vec4(1.0);
    vec4 colour = vec4(Combine(u_colourOp, texel).rgb, Combine(u_alphaOp, texel).a);
    if (u_alphaFunc != 0 && !Passes(u_alphaFunc, int(colour.a * 255.0 + 0.5), u_alphaRef)) discard;
    if (u_fogTableMode >= 0) {
        float f = u_fogTableMode > 0 ? TableFog() : v_fog;
        colour.rgb = mix(u_fogColour.rgb, colour.rgb, f);
    }
    o_colour = colour;
}
)";

struct Program {
    GLuint name = 0;
    GLint world, view, projection, clip, lighting, normalize, ambient, materialAmbient, materialEmissive;
    GLint lightType, lightDiffuse, lightPosition, lightDirection, lightAttenuation;
    GLint fogVertexMode, rangeFog, fogParams, fogTableMode, fogWDepth, fogColour;
    GLint textured, colourOp, alphaOp, alphaFunc, alphaRef;
};

Program g_programs[2];  // smooth, flat

GLuint Compile(GLenum kind, const char* interpolation, const char* body) {
    char header[96];
    std::snprintf(header, sizeof header, "#version 330 core\n#define INTERPOLATION %s\n", interpolation);
    const char* sources[] = {header, body};
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 2, sources, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "fixed-function shader: %s\n", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

bool Build(Program& p, bool flat) {
    const char* interpolation = flat ? "flat" : "";
    GLuint vertex = Compile(GL_VERTEX_SHADER, interpolation, kVertexSource);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, interpolation, kFragmentSource);
    if (!vertex || !fragment) {
        glDeleteShader(vertex);
        glDeleteShader(fragment);
        return false;
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vertex);
    glAttachShader(name, fragment);
    glLinkProgram(name);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(name, GL_LINK_STATUS, &ok);
    if (!ok) {
        glDeleteProgram(name);
        return false;
    }
    p.name = name;
    auto at = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
    p.world = at("u_world");
    p.view = at("u_view");
    p.projection = at("u_projection");
    p.clip = at("u_clip");
    p.lighting = at("u_lighting");
    p.normalize = at("u_normalize");
    p.ambient = at("u_ambient");
    p.materialAmbient = at("u_materialAmbient");
    p.materialEmissive = at("u_materialEmissive");
    p.lightType = at("u_lightType");
    p.lightDiffuse = at("u_lightDiffuse");
    p.lightPosition = at("u_lightPosition");
    p.lightDirection = at("u_lightDirection");
    p.lightAttenuation = at("u_lightAttenuation");
    p.fogVertexMode = at("u_fogVertexMode");
    p.rangeFog = at("u_rangeFog");
    p.fogParams = at("u_fogParams");
    p.fogTableMode = at("u_fogTableMode");
    p.fogWDepth = at("u_fogWDepth");
    p.fogColour = at("u_fogColour");
    p.textured = at("u_textured");
    p.colourOp = at("u_colourOp");
    p.alphaOp = at("u_alphaOp");
    p.alphaFunc = at("u_alphaFunc");
    p.alphaRef = at("u_alphaRef");
    glUseProgram(name);
    glUniform1i(at("u_texture0"), 0);
    return true;
}

float AsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

void Colour(uint32_t c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

void FeedLights(const Program& p, const DeviceState& d) {
    GLint types[kLights];
    float diffuse[kLights][4], position[kLights][3], direction[kLights][3], attenuation[kLights][4];
    for (int i = 0; i < kLights; ++i) {
        const Light& l = d.lights[i];
        types[i] = d.lightOn[i] && (l.type == 1 || l.type == 3) ? GLint(l.type) : 0;
        std::memcpy(diffuse[i], l.diffuse, sizeof diffuse[i]);
        std::memcpy(position[i], l.position, sizeof position[i]);
        std::memcpy(direction[i], l.direction, sizeof direction[i]);
        attenuation[i][0] = l.attenuation0;
        attenuation[i][1] = l.attenuation1;
        attenuation[i][2] = l.attenuation2;
        attenuation[i][3] = l.range;
    }
    glUniform1iv(p.lightType, kLights, types);
    glUniform4fv(p.lightDiffuse, kLights, &diffuse[0][0]);
    glUniform3fv(p.lightPosition, kLights, &position[0][0]);
    glUniform3fv(p.lightDirection, kLights, &direction[0][0]);
    glUniform4fv(p.lightAttenuation, kLights, &attenuation[0][0]);
}

}  // namespace

bool UseFixedFunctionProgram() {
    DeviceState& d = State();
    const uint32_t* rs = d.renderStates;
    bool flat = rs[9] == 1;
    Program& p = g_programs[flat ? 1 : 0];
    if (!p.name && !Build(p, flat)) return false;
    glUseProgram(p.name);
    glUniformMatrix4fv(p.world, 1, GL_FALSE, d.world);
    glUniformMatrix4fv(p.view, 1, GL_FALSE, d.view);
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, d.projection);
    // Pixel centres lie on whole coordinates: shift by half a pixel right and down.
    float width = float(d.viewport[2] > 0 ? d.viewport[2] : 1), height = float(d.viewport[3] > 0 ? d.viewport[3] : 1);
    glUniform4f(p.clip, 1.0f / width, -1.0f / height, d.clipControl ? 1.0f : -1.0f, d.clipControl ? 0.0f : 1.0f);
    bool lighting = rs[137] != 0;
    glUniform1i(p.lighting, lighting);
    if (lighting) {
        glUniform1i(p.normalize, rs[143] != 0);
        float ambient[4];
        Colour(rs[139], ambient);
        glUniform4fv(p.ambient, 1, ambient);
        glUniform4fv(p.materialAmbient, 1, d.material.ambient);
        glUniform4fv(p.materialEmissive, 1, d.material.emissive);
        FeedLights(p, d);
    }
    // Fog: the table mode (per pixel) wins over the vertex mode; -1 switches fog off.
    int tableMode = -1, vertexMode = 0;
    if (rs[28]) {
        if (rs[35] >= 1 && rs[35] <= 3)
            tableMode = int(rs[35]);
        else if (rs[140] >= 1 && rs[140] <= 3)
            tableMode = 0, vertexMode = int(rs[140]);
    }
    glUniform1i(p.fogTableMode, tableMode);
    glUniform1i(p.fogVertexMode, vertexMode);
    glUniform1i(p.rangeFog, rs[48] != 0);
    glUniform3f(p.fogParams, AsFloat(rs[36]), AsFloat(rs[37]), AsFloat(rs[38]));
    glUniform1i(p.fogWDepth, d.projection[11] != 0.0f);
    float fog[4];
    Colour(rs[34], fog);
    glUniform4fv(p.fogColour, 1, fog);
    glUniform1i(p.textured, d.textures[0] != nullptr);
    const uint32_t* t = d.stageStates[0];
    glUniform3i(p.colourOp, GLint(t[1]), GLint(t[2]), GLint(t[3]));
    glUniform3i(p.alphaOp, GLint(t[4]), GLint(t[5]), GLint(t[6]));
    glUniform1i(p.alphaFunc, rs[15] ? GLint(rs[25]) : 0);
    glUniform1i(p.alphaRef, GLint(rs[24] & 0xFF));
    return true;
}

void FreePrograms() {
    for (Program& p : g_programs) {
        if (p.name) glDeleteProgram(p.name);
        p = Program{};
    }
}

}  // namespace HostGraphics::Gl
