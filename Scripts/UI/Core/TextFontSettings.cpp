/*
 * Builds a text's settings record with its defaults, repairs its sizes after loading and registers
 * the record with the runtime under its managed name. The property accessors are bound straight to
 * the fields, so a stored value is taken as given and no setter looks at another field. The
 * relation between the three sizes is enforced in one place, the deserialization callback, which
 * brings the auto-size range back around the font size. Code that sets sizes at run time therefore
 * has to keep them in order itself.
 */
#include "Scripts/UI/Core/TextFontSettings.h"

#include <algorithm>

#include "PlatformLayer/Vurdel/VurdelClassBuilder.h"
#include "PlatformLayer/Vurdel/VurdelDeclare.h"
#include "Scripts/UI/Core/ManagedCalls.h"

namespace KestuEngine::UI
{
namespace
{
using SettingsRecord = TextFontSettings_t;

// The lower bound is tested first, so a range whose bounds cross gives the
// upper one.
int32_t ClampSizeLowFirst(int32_t value, int32_t low, int32_t high)
{
    // With value 350 and the range 0..300 this test fails and the next one gives 300; with value
    // -5 it gives 0. The callers below pass bounds that cannot cross, because the font size is
    // already within 0..kMaxTextFontSize when it serves as a bound.
    if (value < low)
        return low;
    return value > high ? high : value;
}

// Saving needs no preparation, since the fields are written as they are. The body exists because
// the callback interface declares both methods.
void SettingsOnBeforeSerialize(SettingsRecord*) {}

// Sets nothing, so a record made through the plain constructor does not get the 14, 10 and 40 of
// get_defaultSettings.
void TextFontSettings_ctor(SettingsRecord*) {}
}

// Allocates on each call, so a caller may change the result without touching another text's
// settings.
TextFontSettings_t* TextFontSettings_get_defaultSettings()
{
    VURDEL_METHOD_FRAME(TextFontSettings_get_defaultSettings);
    auto* settings = static_cast<SettingsRecord*>(vurdel::NewObject(vurdel::ClassOf<SettingsRecord>()));
    // These three already satisfy the rule OnAfterDeserialize enforces, 0 <= 10 <= 14 <= 40 <=
    // kMaxTextFontSize, so saving and loading a default record leaves them unchanged. Keep that
    // order when changing one of them.
    settings->m_FontSize = 14;
    settings->m_AutoSizeMin = 10;
    settings->m_AutoSizeMax = 40;
    // Fields not assigned here, such as the font, the anchor and the wrap modes, stay as the
    // allocation left them.
    settings->m_RichText = true;
    settings->m_LineSpacing = 1.0f;
    return settings;
}

void TextFontSettings_OnAfterDeserialize(SettingsRecord* self)
{
    VURDEL_RECEIVER(TextFontSettings_OnAfterDeserialize);
    // The font size must be clamped first, because it is the upper bound of the minimum and the
    // lower bound of the maximum. A loaded size 500 with range 350..20 becomes 300, then 300..300;
    // a size 14 with range 20..10 becomes 14 with 14..14. Clamping the range against the unclamped
    // 500 would let the minimum stay at 350.
    self->m_FontSize = ClampSizeLowFirst(self->m_FontSize, 0, kMaxTextFontSize);
    self->m_AutoSizeMin = ClampSizeLowFirst(self->m_AutoSizeMin, 0, self->m_FontSize);
    self->m_AutoSizeMax = ClampSizeLowFirst(self->m_AutoSizeMax, self->m_FontSize, kMaxTextFontSize);
}

// The strings are the managed declarations, and each is paired with the native field or function
// that backs it. A string and its partner have to be changed together.
VURDEL_CLASS(TextFontSettings_t, "KestuEngine.UI.dll", "[Serializable] public class KestuEngine.UI.TextFontSettings : ISerializationCallbackReceiver")
{
    // FormerlySerializedAs lets data saved under the older name still load into this field.
    // Dropping the attribute would lose the value from such data.
    VURDEL_FIELD("[FormerlySerializedAs(\"font\")] [SerializeField] private Font m_Font", m_Font);
    VURDEL_FIELD("[FormerlySerializedAs(\"fontSize\")] [SerializeField] private int m_FontSize", m_FontSize);
    VURDEL_FIELD("[FormerlySerializedAs(\"fontStyle\")] [SerializeField] private FontStyle m_FontStyle", m_FontStyle);
    VURDEL_FIELD("[SerializeField] private bool m_AutoSize", m_AutoSize);
    VURDEL_FIELD("[SerializeField] private int m_AutoSizeMin", m_AutoSizeMin);
    VURDEL_FIELD("[SerializeField] private int m_AutoSizeMax", m_AutoSizeMax);
    // Here the older name differs by more than the prefix: data saved as "alignment" lands in
    // m_Anchor.
    VURDEL_FIELD("[FormerlySerializedAs(\"alignment\")] [SerializeField] private TextAnchor m_Anchor", m_Anchor);
    VURDEL_FIELD("[SerializeField] private bool m_GlyphBoundsAlign", m_GlyphBoundsAlign);
    VURDEL_FIELD("[FormerlySerializedAs(\"richText\")] [SerializeField] private bool m_RichText", m_RichText);
    VURDEL_FIELD("[SerializeField] private HorizontalWrapMode m_LineWrapMode", m_LineWrapMode);
    VURDEL_FIELD("[SerializeField] private VerticalWrapMode m_VerticalClipMode", m_VerticalClipMode);
    VURDEL_FIELD("[SerializeField] private float m_LineSpacing", m_LineSpacing);
    VURDEL_METHOD("public .ctor()", TextFontSettings_ctor);
    VURDEL_METHOD("public static TextFontSettings get_defaultSettings()", TextFontSettings_get_defaultSettings);
    // The accessors come from templates that take the field as a parameter, so there is no body
    // here in which to clamp or notify.
    VURDEL_METHOD("public Font get_font()", (FieldValue<SettingsRecord, Font_t*, &SettingsRecord::m_Font>));
    VURDEL_METHOD("public void set_font(Font value)", (StoreField<SettingsRecord, Font_t*, &SettingsRecord::m_Font>));
    VURDEL_METHOD("public int get_fontSize()", (FieldValue<SettingsRecord, int32_t, &SettingsRecord::m_FontSize>));
    VURDEL_METHOD("public void set_fontSize(int value)", (StoreField<SettingsRecord, int32_t, &SettingsRecord::m_FontSize>));
    // Enum properties are declared with their managed type but read and written as int32_t,
    // matching the native field. The same holds for the anchor and both wrap modes.
    VURDEL_METHOD("public FontStyle get_fontStyle()", (FieldValue<SettingsRecord, int32_t, &SettingsRecord::m_FontStyle>));
    VURDEL_METHOD("public void set_fontStyle(FontStyle value)", (StoreField<SettingsRecord, int32_t, &SettingsRecord::m_FontStyle>));
    VURDEL_METHOD("public bool get_autoSize()", (FieldValue<SettingsRecord, bool, &SettingsRecord::m_AutoSize>));
    VURDEL_METHOD("public void set_autoSize(bool value)", (StoreField<SettingsRecord, bool, &SettingsRecord::m_AutoSize>));
    VURDEL_METHOD("public int get_autoSizeMin()", (FieldValue<SettingsRecord, int32_t, &SettingsRecord::m_AutoSizeMin>));
    VURDEL_METHOD("public void set_autoSizeMin(int value)", (StoreField<SettingsRecord, int32_t, &SettingsRecord::m_AutoSizeMin>));
    VURDEL_METHOD("public int get_autoSizeMax()", (FieldValue<SettingsRecord, int32_t, &SettingsRecord::m_AutoSizeMax>));
    VURDEL_METHOD("public void set_autoSizeMax(int value)", (StoreField<SettingsRecord, int32_t, &SettingsRecord::m_AutoSizeMax>));
    VURDEL_METHOD("public TextAnchor get_anchor()", (FieldValue<SettingsRecord, int32_t, &SettingsRecord::m_Anchor>));
    VURDEL_METHOD("public void set_anchor(TextAnchor value)", (StoreField<SettingsRecord, int32_t, &SettingsRecord::m_Anchor>));
    VURDEL_METHOD("public bool get_glyphBoundsAlign()", (FieldValue<SettingsRecord, bool, &SettingsRecord::m_GlyphBoundsAlign>));
    VURDEL_METHOD("public void set_glyphBoundsAlign(bool value)", (StoreField<SettingsRecord, bool, &SettingsRecord::m_GlyphBoundsAlign>));
    VURDEL_METHOD("public bool get_richText()", (FieldValue<SettingsRecord, bool, &SettingsRecord::m_RichText>));
    VURDEL_METHOD("public void set_richText(bool value)", (StoreField<SettingsRecord, bool, &SettingsRecord::m_RichText>));
    VURDEL_METHOD("public HorizontalWrapMode get_lineWrapMode()", (FieldValue<SettingsRecord, int32_t, &SettingsRecord::m_LineWrapMode>));
    VURDEL_METHOD("public void set_lineWrapMode(HorizontalWrapMode value)", (StoreField<SettingsRecord, int32_t, &SettingsRecord::m_LineWrapMode>));
    VURDEL_METHOD("public VerticalWrapMode get_verticalClipMode()", (FieldValue<SettingsRecord, int32_t, &SettingsRecord::m_VerticalClipMode>));
    VURDEL_METHOD("public void set_verticalClipMode(VerticalWrapMode value)", (StoreField<SettingsRecord, int32_t, &SettingsRecord::m_VerticalClipMode>));
    VURDEL_METHOD("public float get_lineSpacing()", (FieldValue<SettingsRecord, float, &SettingsRecord::m_LineSpacing>));
    VURDEL_METHOD("public void set_lineSpacing(float value)", (StoreField<SettingsRecord, float, &SettingsRecord::m_LineSpacing>));
    VURDEL_METHOD("public virtual void OnBeforeSerialize()", SettingsOnBeforeSerialize);
    // Registered as the callback's implementation, which is how the clamping gets to run on loaded
    // data.
    VURDEL_METHOD("public virtual void OnAfterDeserialize()", TextFontSettings_OnAfterDeserialize);
}
}
