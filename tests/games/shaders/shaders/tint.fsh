uniform float4 u_colour;

float4 main(float4 colour : COLOR0) : COLOR0 {
    return u_colour;
}
