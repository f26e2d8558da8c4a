float4 main(float4 colour : COLOR0) : COLOR0 {
    return colour * missing_tint;
}
