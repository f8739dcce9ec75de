// Ends one expansion of the command table's record fields; included after each.
#undef GFX_RF_U32
#undef GFX_RF_I32
#undef GFX_RF_F32
#undef GFX_RF_U64
#undef GFX_RF_PTR
#undef GFX_RF_U8
#undef GFX_RF_PAD
#undef GFX_RF_BYTES
