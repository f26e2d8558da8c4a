// The fixed-function pipeline as generated programs: transforms, per-vertex lights, texture
// stage 0, alpha test and fog. One source serves every combination of the states that choose
// code (shading, lighting, fog modes, texturing, stage 0's operations and arguments, the alpha
// test's function, transforms that only scale and move along the axes), built once per
// combination in use with those states as constants, so the common case compiles to a texel
// times a colour; the other states are uniforms.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "Host/Graphics/gl/GlDevice.h"

namespace HostGraphics::Gl {

namespace {

// Lighting works in world space, on the position before view and projection. The half-pixel shift
// is multiplied by w so that it is still half a pixel after the division by w, and it comes before
// the y direction is applied. The depth remap takes z from 0..w to -w..w: 0 becomes -w and w stays
// w. A falloff sum of zero or less counts as no attenuation, and a zero-length normal is not
// normalized, so neither divides by zero.
const char* const kVertexSource = R"(
layout(location = 0) in vec4 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec2 a_texcoord;
uniform mat4 u_world, u_view, u_projection;
uniform vec4 u_clip;  // pixel-centre shift x and y, y direction, depth remap
uniform int u_normalize;
uniform vec4 u_ambient, u_materialAmbient, u_materialEmissive;
uniform int u_lightType[8];
uniform vec4 u_lightDiffuse[8];
uniform vec3 u_lightPosition[8], u_lightDirection[8];
uniform vec4 u_lightAttenuation[8];  // constant, linear, quadratic, range
uniform int u_rangeFog;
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

// m × v for a matrix that only scales and moves along the axes (last row 0, 0, 0, 1): the terms
// left out are products with zeros.
vec4 AlongAxes(mat4 m, vec4 v) { return vec4(vec3(m[0].x, m[1].y, m[2].z) * v.xyz + m[3].xyz * v.w, v.w); }

void main() {
#if WORLD_ALONG_AXES
    vec4 world = AlongAxes(u_world, a_position);
#else
    vec4 world = u_world * a_position;
#endif
#if VIEW_ALONG_AXES
    vec4 eye = AlongAxes(u_view, world);
#else
    vec4 eye = u_view * world;
#endif
#if PROJECTION_ALONG_AXES
    vec4 clip = AlongAxes(u_projection, eye);
#else
    vec4 clip = u_projection * eye;
#endif
#if LIGHTING
    v_colour = Lit(world.xyz, a_normal, a_colour);
#else
    v_colour = a_colour;
#endif
    v_texcoord = a_texcoord;
#if FOG_VERTEX_MODE
    v_fog = FogFactor(FOG_VERTEX_MODE, u_rangeFog != 0 ? length(eye.xyz) : eye.z);
#else
    v_fog = 1.0;
#endif
    clip.xy += u_clip.xy * clip.w;
    clip.y *= u_clip.z;
    if (u_clip.w > 0.5) clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
}
)";

// Combine runs twice, once for rgb and once for alpha. The alpha test comes next, on alpha rounded
// to 0..255 (0.5 becomes 128), and then fog, which changes rgb only: a factor of 1 keeps the
// colour and 0 gives the fog colour. Without a texture the texel is white, so multiplying by it
// leaves the other argument as it was.
const char* const kFragmentSource = R"(
uniform sampler2D u_texture0;
uniform int u_alphaRef;
uniform int u_fogWDepth;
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
    if (FOG_TABLE_MODE == 1) return exp(-d * u_fogParams.z);
    if (FOG_TABLE_MODE == 2) return exp(-(d * u_fogParams.z) * (d * u_fogParams.z));
    return clamp((u_fogParams.y - d) / (u_fogParams.y - u_fogParams.x), 0.0, 1.0);
}

void main() {
#if TEXTURED
    vec4 texel = texture(u_texture0, v_texcoord);
#else
    vec4 texel = vec4(1.0);
#endif
    vec4 colour = vec4(Combine(ivec3(COLOUR_OP), texel).rgb, Combine(ivec3(ALPHA_OP), texel).a);
#if ALPHA_FUNC
    if (!Passes(ALPHA_FUNC, int(colour.a * 255.0 + 0.5), u_alphaRef)) discard;
#endif
#if FOG_TABLE_MODE > 0
    colour.rgb = mix(u_fogColour.rgb, colour.rgb, TableFog());
#elif FOG_TABLE_MODE == 0
    colour.rgb = mix(u_fogColour.rgb, colour.rgb, v_fog);
#endif
    o_colour = colour;
}
)";

// The states a program is built for.
struct Variant {
    bool flat, lighting, textured;
    bool alongAxes[3];  // world, view and projection only scale and move along the axes
    int fogVertexMode;  // 0 none, else the vertex fog mode
    int fogTableMode;   // -1 no fog, 0 the vertex fog, else the table fog mode
    int colourOp[3], alphaOp[3];  // operation, first and second argument
    int alphaFunc;                // 0 no alpha test
    // Comparing every member keeps variants with different code apart. A new member is compared
    // without further work, but Build also has to pass it to the shader.
    bool operator==(const Variant&) const = default;
};

// A uniform that the variant's code does not use has location -1, and OpenGL ignores a value set
// there.
struct Program {
    Variant variant;
    GLuint name = 0;
    GLint world, view, projection, clip, normalize, ambient, materialAmbient, materialEmissive;
    GLint lightType, lightDiffuse, lightPosition, lightDirection, lightAttenuation;
    GLint rangeFog, fogParams, fogWDepth, fogColour, alphaRef;
};

// Programs stay here until FreePrograms. Adding one can move the others, so pointers into the list
// do not last, and the last program is remembered by index.
std::vector<Program> g_programs;
size_t g_lastProgram;

// Stage 0's operations and arguments and the alpha test's function, with the numbers the shader
// treats alike made one: an unknown operation gives the vertex colour, an argument other than
// the texture is the vertex colour, an unknown function always passes.
int Operation(uint32_t op) { return op >= 2 && op <= 7 ? int(op) : 1; }
int Argument(uint32_t argument) { return argument == 2 ? 2 : 1; }
// The result 0 leaves the test out of the shader, so function 8 and alpha testing switched off
// share a program.
int AlphaFunction(uint32_t func) { return func >= 1 && func <= 7 ? int(func) : 0; }

GLuint Compile(GLenum kind, const char* defines, const char* body) {
    // The version line has to come before everything else, and the defines before the code that
    // uses them.
    const char* sources[] = {"#version 330 core\n", defines, body};
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 3, sources, nullptr);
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

}  // namespace

// Both stages get the same defines, because INTERPOLATION has to agree between the vertex output
// and the fragment input. Returns 0 when a stage does not compile or the program does not link.
// The second stage is compiled even if the first fails, so each can print its log.
GLuint BuildProgram(const char* defines, const char* vertexBody, const char* fragmentBody) {
    GLuint vertex = Compile(GL_VERTEX_SHADER, defines, vertexBody);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines, fragmentBody);
    GLuint name = vertex && fragment ? glCreateProgram() : 0;
    if (name) {
        glAttachShader(name, vertex);
        glAttachShader(name, fragment);
        glLinkProgram(name);
        GLint ok = 0;
        glGetProgramiv(name, GL_LINK_STATUS, &ok);
        if (!ok) glDeleteProgram(name), name = 0;
    }
    // A linked program keeps its code without the shaders, and deleting shader 0 is ignored, so
    // this serves success and failure alike.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    return name;
}

namespace {

// Leaves p untouched on failure. On success the new program is also the current one.
bool Build(Program& p, const Variant& v) {
    char defines[512];
    std::snprintf(defines, sizeof defines,
                  "#define INTERPOLATION %s\n#define LIGHTING %d\n#define TEXTURED %d\n"
                  "#define FOG_VERTEX_MODE %d\n#define FOG_TABLE_MODE %d\n#define COLOUR_OP %d, %d, %d\n"
                  "#define ALPHA_OP %d, %d, %d\n#define ALPHA_FUNC %d\n#define WORLD_ALONG_AXES %d\n"
                  "#define VIEW_ALONG_AXES %d\n#define PROJECTION_ALONG_AXES %d\n",
                  v.flat ? "flat" : "", v.lighting, v.textured, v.fogVertexMode, v.fogTableMode, v.colourOp[0],
                  v.colourOp[1], v.colourOp[2], v.alphaOp[0], v.alphaOp[1], v.alphaOp[2], v.alphaFunc,
                  v.alongAxes[0], v.alongAxes[1], v.alongAxes[2]);
    GLuint name = BuildProgram(defines, kVertexSource, kFragmentSource);
    if (!name) return false;
    p.variant = v;
    p.name = name;
    auto at = [name](const char* uniform) { return glGetUniformLocation(name, uniform); };
    p.world = at("u_world");
    p.view = at("u_view");
    p.projection = at("u_projection");
    p.clip = at("u_clip");
    p.normalize = at("u_normalize");
    p.ambient = at("u_ambient");
    p.materialAmbient = at("u_materialAmbient");
    p.materialEmissive = at("u_materialEmissive");
    p.lightType = at("u_lightType");
    p.lightDiffuse = at("u_lightDiffuse");
    p.lightPosition = at("u_lightPosition");
    p.lightDirection = at("u_lightDirection");
    p.lightAttenuation = at("u_lightAttenuation");
    p.rangeFog = at("u_rangeFog");
    p.fogParams = at("u_fogParams");
    p.fogWDepth = at("u_fogWDepth");
    p.fogColour = at("u_fogColour");
    p.alphaRef = at("u_alphaRef");
    // glUniform calls act on the current program. The sampler's unit never changes, so it is set
    // once here rather than at each use.
    glUseProgram(name);
    glUniform1i(at("u_texture0"), 0);
    return true;
}

// The program for the variant, built on first use; null when it does not build.
const Program* ProgramFor(const Variant& v) {
    // Draws in a row often share their states, so the last program is tried before the search. The
    // size test covers the empty list.
    if (g_lastProgram < g_programs.size() && g_programs[g_lastProgram].variant == v) return &g_programs[g_lastProgram];
    for (size_t i = 0; i < g_programs.size(); ++i)
        if (g_programs[i].variant == v) return &g_programs[g_lastProgram = i];
    Program p;
    if (!Build(p, v)) return nullptr;
    g_programs.push_back(p);
    g_lastProgram = g_programs.size() - 1;
    return &g_programs.back();
}

// Some render states hold the bits of a float: 0x3F800000 becomes 1.0.
float AsFloat(uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

// Whether a matrix only scales and moves along the axes: zero off its diagonal but in the last
// column, whose w is 1.
bool AlongAxes(const float m[16]) {
    // Indices divisible by 5 are the diagonal, and 12 to 14 hold the movement. The other entries
    // must be exactly 0, so even a slight rotation gives false.
    for (int i = 0; i < 15; ++i)
        if (i % 5 && i < 12 && m[i] != 0) return false;
    return m[15] == 1;
}

// The packed order is alpha, red, green, blue from the top byte down: 0x80FF0000 gives (1, 0, 0,
// 0.502).
void Colour(uint32_t c, float out[4]) {
    out[0] = float((c >> 16) & 0xFF) / 255.0f;
    out[1] = float((c >> 8) & 0xFF) / 255.0f;
    out[2] = float(c & 0xFF) / 255.0f;
    out[3] = float(c >> 24) / 255.0f;
}

// Sends the lights as arrays that line up with the shader's, which hold eight entries; kLights has
// to agree with that number.
void FeedLights(const Program& p, const DeviceState& d) {
    GLint types[kLights];
    float diffuse[kLights][4], position[kLights][3], direction[kLights][3], attenuation[kLights][4];
    for (int i = 0; i < kLights; ++i) {
        const Light& l = d.lights[i];
        // Type 0 makes the shader skip the entry, so lights that are on can keep their slots.
        types[i] = d.lightOn[i] && (l.type == 1 || l.type == 3) ? GLint(l.type) : 0;
        std::memcpy(diffuse[i], l.diffuse, sizeof diffuse[i]);
        std::memcpy(position[i], l.position, sizeof position[i]);
        std::memcpy(direction[i], l.direction, sizeof direction[i]);
        attenuation[i][0] = l.attenuation0;
        attenuation[i][1] = l.attenuation1;
        attenuation[i][2] = l.attenuation2;
        // The shader skips the light beyond this distance; type 3, which has only a direction,
        // ignores it.
        attenuation[i][3] = l.range;
    }
    glUniform1iv(p.lightType, kLights, types);
    glUniform4fv(p.lightDiffuse, kLights, &diffuse[0][0]);
    glUniform3fv(p.lightPosition, kLights, &position[0][0]);
    glUniform3fv(p.lightDirection, kLights, &direction[0][0]);
    glUniform4fv(p.lightAttenuation, kLights, &attenuation[0][0]);
}

}  // namespace

// Turns the device's states into a variant, makes its program current and sends the uniforms for
// the options in use. Returns false when the program does not build. Uniforms are sent at each
// call, as the program may last have been used with other values.
bool UseFixedFunctionProgram(bool rectangles) {
    DeviceState& d = State();
    const uint32_t* rs = d.renderStates;
    const uint32_t* t = d.stageStates[0];
    Variant v{};
    v.flat = rs[9] == 1;
    v.lighting = rs[137] != 0;
    v.textured = d.textures[0] != nullptr;
    // Fog: the table mode (per pixel) wins over the vertex mode.
    v.fogTableMode = -1;
    // With table mode 0 and vertex mode 3, fogTableMode is 0 and fogVertexMode 3. When the table
    // mode wins, fogVertexMode stays 0, so draws that differ only in the ignored vertex mode share
    // a program.
    if (rs[28]) {
        if (rs[35] >= 1 && rs[35] <= 3)
            v.fogTableMode = int(rs[35]);
        else if (rs[140] >= 1 && rs[140] <= 3)
            v.fogTableMode = 0, v.fogVertexMode = int(rs[140]);
    }
    v.colourOp[0] = Operation(t[1]), v.colourOp[1] = Argument(t[2]), v.colourOp[2] = Argument(t[3]);
    v.alphaOp[0] = Operation(t[4]), v.alphaOp[1] = Argument(t[5]), v.alphaOp[2] = Argument(t[6]);
    for (int* op : {v.colourOp, v.alphaOp})
        if (rectangles && op[0] == 4 && (op[1] == 2) != (op[2] == 2)) op[0] = 2, op[1] = 2, op[2] = 1;
    v.alphaFunc = rs[15] ? AlphaFunction(rs[25]) : 0;
    const float* transforms[3] = {d.world, d.view, d.projection};
    // Without rectangles the flags stay false, so the matrices have no say in which program is
    // picked.
    for (int k = 0; k < 3; ++k) v.alongAxes[k] = rectangles && AlongAxes(transforms[k]);
    const Program* found = ProgramFor(v);
    if (!found) return false;
    const Program& p = *found;
    glUseProgram(p.name);
    // The matrices keep their movement in entries 12 to 14, which OpenGL reads as the last column,
    // so no transpose is needed.
    glUniformMatrix4fv(p.world, 1, GL_FALSE, d.world);
    glUniformMatrix4fv(p.view, 1, GL_FALSE, d.view);
    glUniformMatrix4fv(p.projection, 1, GL_FALSE, d.projection);
    // Pixel centres lie on whole coordinates: shift by half a pixel right and down.
    float width = float(d.viewport[2] > 0 ? d.viewport[2] : 1), height = float(d.viewport[3] > 0 ? d.viewport[3] : 1);
    // Clip space is 2 wide, so at width 640 half a pixel is 1 / 640. Down is negative before the y
    // direction is applied. Without clipControl, the shader turns y over and remaps depth.
    glUniform4f(p.clip, 1.0f / width, -1.0f / height, d.clipControl ? 1.0f : -1.0f, d.clipControl ? 0.0f : 1.0f);
    if (v.lighting) {
        glUniform1i(p.normalize, rs[143] != 0);
        float ambient[4];
        Colour(rs[139], ambient);
        glUniform4fv(p.ambient, 1, ambient);
        glUniform4fv(p.materialAmbient, 1, d.material.ambient);
        glUniform4fv(p.materialEmissive, 1, d.material.emissive);
        FeedLights(p, d);
    }
    if (v.fogTableMode >= 0) {
        glUniform1i(p.rangeFog, rs[48] != 0);
        // For linear fog with start 10 and end 50, a distance of 20 gives (50 - 20) / (50 - 10) =
        // 0.75 of the original colour.
        glUniform3f(p.fogParams, AsFloat(rs[36]), AsFloat(rs[37]), AsFloat(rs[38]));
        // A nonzero entry 11 makes clip w depend on eye z, as in a perspective projection, so w
        // can serve as the fog distance; otherwise the table fog uses z.
        glUniform1i(p.fogWDepth, d.projection[11] != 0.0f);
        float fog[4];
        Colour(rs[34], fog);
        glUniform4fv(p.fogColour, 1, fog);
    }
    // Masked to the 0..255 range of the rounded alpha it is compared with.
    if (v.alphaFunc) glUniform1i(p.alphaRef, GLint(rs[24] & 0xFF));
    return true;
}

// Needs the context the programs were made in to be current. The next UseFixedFunctionProgram
// builds again from an empty list.
void FreePrograms() {
    for (Program& p : g_programs) glDeleteProgram(p.name);
    g_programs.clear();
    g_lastProgram = 0;
}

}  // namespace HostGraphics::Gl
