struct VertexIn {
    float4 position : POSITION;
    float4 colour : COLOR0;
};
struct VertexOut {
    float4 position : POSITION;
    float4 colour : COLOR0;
};
uniform float4x4 zx_Matrices[5];

VertexOut main(VertexIn v) {
    VertexOut o;
    o.position = mul(zx_Matrices[4], v.position);
    o.colour = v.colour;
    return o;
}
