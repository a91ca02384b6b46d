/*
 * Binds the UI component classes to the type names, field names and value rules that authored JSON
 * uses. Each registration is a chain on the registry: Field hands over a member pointer as it is,
 * while FieldFn supplies a reader of its own where a value needs a range, a choice by name, a
 * check or a setter. Such a reader gets the component, the JSON value and the load context, and
 * its own checks report a bad value through that context. Method entries publish member functions
 * by name beside the fields. One call covers the whole set for a registry.
 */
#include "platform/ui/UiTypes.h"

#include <string>
#include <utility>

#include "platform/core/AuthoredValues.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"
#include "platform/ui/ButtonShortcut.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/TouchOnlyGroup.h"
#include "platform/ui/VirtualKeyButton.h"
#include "platform/ui/VirtualLookArea.h"
#include "platform/ui/VirtualStick.h"

namespace Engine {

namespace {

using Authored::Choice;
using Authored::FloatIn;
using Authored::Positive;

// Looks the authored word up in the table, so "justified" gives HorizontalAlign::Justified. An
// alignment added to the enum cannot be authored until it has a pair here.
HorizontalAlign ReadHorizontal(const Json& j, LoadContext& ctx) {
    return Choice<HorizontalAlign>(j, ctx,
                                   {{"start", HorizontalAlign::Start},
                                    {"left", HorizontalAlign::Left},
                                    {"center", HorizontalAlign::Center},
                                    {"right", HorizontalAlign::Right},
                                    {"justified", HorizontalAlign::Justified}});
}

// The middle row is spelled "middle" here, while the middle column in ReadHorizontal is "center";
// the two tables share no words, so a name meant for one axis has no match in the other.
VerticalAlign ReadVertical(const Json& j, LoadContext& ctx) {
    return Choice<VerticalAlign>(j, ctx,
                                 {{"top", VerticalAlign::Top},
                                  {"middle", VerticalAlign::Middle},
                                  {"bottom", VerticalAlign::Bottom}});
}

}  // namespace

void RegisterUiTypes(Registry& registry) {
    // Canvas stands for the whole set: once that name is known, the call adds nothing. For the
    // same reason, registering a Canvas elsewhere before this call would leave out all the types
    // below.
    if (registry.Find("Canvas")) return;

    registry.Component<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("sizeDelta", &RectTransform::sizeDelta);

    registry.Component<Canvas>("Canvas")
        .FieldFn(
            "renderMode",
            [](Canvas& c, const Json& j, LoadContext& ctx) {
                // The mode is authored by name, which keeps scene data independent of the enum's
                // numeric values.
                c.renderMode = Choice<CanvasRenderMode>(
                    j, ctx,
                    {{"overlay", CanvasRenderMode::Overlay}, {"camera", CanvasRenderMode::Camera}});
            })
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("cameraName", &Canvas::cameraName)
        .FieldFn("planeDistance", [](Canvas& c, const Json& j,
                                     LoadContext& ctx) { c.planeDistance = Positive(j, ctx); })
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("scaleWithScreenSize", &Canvas::scaleWithScreenSize)
        .FieldFn("referenceResolution",
                 [](Canvas& c, const Json& j, LoadContext& ctx) {
                     // Reads into a local, so both components are checked together before the
                     // assignment to the canvas.
                     Vec2 v;
                     FieldCodec<Vec2>::Read(v, j, ctx);
                     // Written as a negated "both above 0" rather than "either at most 0", so a
                     // NaN fails as well. For example [1920, 0] fails because of its y alone.
                     if (!(v.x > 0 && v.y > 0))
                         ctx.Fail("the reference resolution must be above 0");
                     c.referenceResolution = v;
                 })
        .FieldFn("matchWidthOrHeight",
                 [](Canvas& c, const Json& j, LoadContext& ctx) {
                     c.matchWidthOrHeight = FloatIn(j, ctx, 0, 1);
                 })
        .FieldFn("scaleFactor", [](Canvas& c, const Json& j,
                                   LoadContext& ctx) { c.scaleFactor = Positive(j, ctx); })
        .Method("AttachToCamera", &Canvas::AttachToCamera);

    registry.Component<CanvasGroup>("CanvasGroup")
        .FieldFn("alpha", [](CanvasGroup& g, const Json& j,
                             LoadContext& ctx) { g.alpha = FloatIn(j, ctx, 0, 1); })
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    // Has no authored fields; the type name is registered so that data can put the component on an
    // object.
    registry.Component<RectMask>("RectMask");

    registry.Component<Image>("Image")
        .Field<Color>("color", &Image::color)
        .Field<bool>("raycastTarget", &Image::raycastTarget)
        .Field("sprite", &Image::sprite)
        .FieldFn("fillAmount", [](Image& i, const Json& j,
                                  LoadContext& ctx) { i.fillAmount = FloatIn(j, ctx, 0, 1); })
        .FieldFn("fillMethod",
                 [](Image& i, const Json& j, LoadContext& ctx) {
                     i.fillMethod = Choice<FillMethod>(j, ctx,
                                                       {{"horizontal", FillMethod::Horizontal},
                                                        {"vertical", FillMethod::Vertical}});
                 })
        .FieldFn("fillOrigin", [](Image& i, const Json& j, LoadContext& ctx) {
            // The member is a plain int, and the names stand for its two values: "start" is 0 and
            // "end" is 1. They name no side, so the same pair serves both the horizontal and the
            // vertical fill method.
            i.fillOrigin = Choice<int>(j, ctx, {{"start", 0}, {"end", 1}});
        });

    // The text properties go through the label's setters instead of its members, so whatever a
    // setter does besides storing the value also happens for loaded data. Only color and
    // raycastTarget are bound directly.
    registry.Component<TextLabel>("TextLabel")
        .FieldFn("text",
                 [](TextLabel& t, const Json& j, LoadContext& ctx) {
                     std::string s;
                     FieldCodec<std::string>::Read(s, j, ctx);
                     t.SetText(s);
                 })
        .FieldFn("font",
                 [](TextLabel& t, const Json& j, LoadContext& ctx) {
                     std::string s;
                     FieldCodec<std::string>::Read(s, j, ctx);
                     // Checked before the label gets the name, and the message quotes the name so
                     // the author can find it. An empty name gets no exemption here, unlike the
                     // font of a dropdown option.
                     if (!FontLibrary::IsFontName(s))
                         ctx.Fail("'" + s + "' is not one of the game's fonts");
                     t.SetFont(s);
                 })
        .FieldFn("fontSize", [](TextLabel& t, const Json& j,
                                LoadContext& ctx) { t.SetFontSize(Positive(j, ctx)); })
        .FieldFn("bold",
                 [](TextLabel& t, const Json& j, LoadContext& ctx) {
                     // The authored value is a boolean but the label holds a style, so true maps
                     // to Bold and false to Normal; no other style can come from this field.
                     bool b = false;
                     FieldCodec<bool>::Read(b, j, ctx);
                     t.SetFontStyle(b ? FontStyle::Bold : FontStyle::Normal);
                 })
        .Field<Color>("color", &TextLabel::color)
        .Field<bool>("raycastTarget", &TextLabel::raycastTarget)
        .FieldFn("horizontalAlign",
                 [](TextLabel& t, const Json& j, LoadContext& ctx) {
                     // SetAlignment takes both axes at once, so the current vertical one is passed
                     // back unchanged. A label at Left and Top that reads "right" becomes Right
                     // and Top, and a later "bottom" makes it Right and Bottom. The two fields can
                     // therefore be read in either order.
                     t.SetAlignment(ReadHorizontal(j, ctx), t.VerticalAlignment());
                 })
        .FieldFn("verticalAlign",
                 [](TextLabel& t, const Json& j, LoadContext& ctx) {
                     // Keeps the horizontal axis as it stands, the mirror of the reader above.
                     t.SetAlignment(t.HorizontalAlignment(), ReadVertical(j, ctx));
                 })
        .FieldFn("wordWrap",
                 [](TextLabel& t, const Json& j, LoadContext& ctx) {
                     // Starts as true, unlike the bold and truncate readers, so wrapping stays on
                     // should the codec leave the variable unwritten.
                     bool b = true;
                     FieldCodec<bool>::Read(b, j, ctx);
                     t.SetWordWrap(b);
                 })
        .FieldFn("truncate",
                 [](TextLabel& t, const Json& j, LoadContext& ctx) {
                     bool b = false;
                     FieldCodec<bool>::Read(b, j, ctx);
                     t.SetTruncate(b);
                 })
        .FieldFn("lineSpacing", [](TextLabel& t, const Json& j,
                                   LoadContext& ctx) { t.SetLineSpacing(Positive(j, ctx)); })
        .Method("SetText", &TextLabel::SetText);

    registry.Component<Button>("Button")
        .Field("interactable", &Button::interactable)
        .Field("cancel", &Button::cancel)
        .Field("firstFocus", &Button::firstFocus)
        .Field("onClick", &Button::onClick)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("normalColor", &Button::normalColor)
        .Field("highlightedColor", &Button::highlightedColor)
        .Field("pressedColor", &Button::pressedColor)
        .Field("disabledColor", &Button::disabledColor);

    registry.Component<ButtonShortcut>("ButtonShortcut").Field("key", &ButtonShortcut::key);
    // Carries no settings: having the component on an object is all that data can say about it.
    registry.Component<TouchOnlyGroup>("TouchOnlyGroup");

    registry.Component<VirtualKeyButton>("VirtualKeyButton")
        .Field("keyCode", &VirtualKeyButton::keyCode)
        .Field("primaryPress", &VirtualKeyButton::primaryPress)
        .Field("interactable", &VirtualKeyButton::interactable);

    // The radius is allowed to be 0, which Positive is not meant for, because 0 tells the stick to
    // use half of its rect's smaller side: a 200 by 120 rect then gives a radius of 60.
    registry.Component<VirtualStick>("VirtualStick")
        .FieldFn("radius", [](VirtualStick& s, const Json& j,
                              LoadContext& ctx) { s.radius = FloatIn(j, ctx, 0, 1e6f); })
        .Field("handle", &VirtualStick::handle)
        .Field("interactable", &VirtualStick::interactable);

    registry.Component<VirtualLookArea>("VirtualLookArea")
        .Field("sensitivity", &VirtualLookArea::sensitivity)
        .Field("interactable", &VirtualLookArea::interactable);

    // Registered as a struct and not as a component, since it is only the element type of the
    // dropdown's options list, which the reader below decodes as a vector.
    registry.Struct<DropdownOption>("DropdownOption")
        .Field("text", &DropdownOption::text)
        .Field("font", &DropdownOption::font);
    registry.Component<Dropdown>("Dropdown")
        .FieldFn("options",
                 [](Dropdown& d, const Json& j, LoadContext& ctx) {
                     // Decodes straight into the component, then checks the font of each option.
                     // An empty font passes, so an option may leave it out; a name that is set
                     // must be known to FontLibrary.
                     FieldCodec<std::vector<DropdownOption>>::Read(d.options, j, ctx);
                     for (const DropdownOption& o : d.options)
                         if (!o.font.empty() && !FontLibrary::IsFontName(o.font))
                             ctx.Fail("'" + o.font + "' is not one of the game's fonts");
                 })
        // Fields are read in name order, so the options are in place by now.
        .FieldFn("value",
                 [](Dropdown& d, const Json& j, LoadContext& ctx) {
                     // In name order "onValueChanged" and "options" both come before "value", so
                     // listeners may already be attached here. That is why the setter without
                     // notification is used: loading a scene is not a change of choice. Renaming
                     // one of these fields can upset that order.
                     int v = 0;
                     FieldCodec<int>::Read(v, j, ctx);
                     // Index 0 is the first option, so -1 cannot be used to mean "nothing chosen".
                     // Only the lower end is checked here.
                     if (v < 0) ctx.Fail("a dropdown value is an index from 0");
                     d.SetValueWithoutNotify(v);
                 })
        .Field("captionText", &Dropdown::captionText)
        .Field("interactable", &Dropdown::interactable)
        .Field("onValueChanged", &Dropdown::onValueChanged)
        .FieldFn("itemHeight", [](Dropdown& d, const Json& j,
                                  LoadContext& ctx) { d.itemHeight = Positive(j, ctx); })
        .FieldFn("listHeight", [](Dropdown& d, const Json& j,
                                  LoadContext& ctx) { d.listHeight = Positive(j, ctx); })
        .FieldFn("itemFontSize", [](Dropdown& d, const Json& j,
                                    LoadContext& ctx) { d.itemFontSize = Positive(j, ctx); })
        .Field("itemFont", &Dropdown::itemFont)
        .Field("listColor", &Dropdown::listColor)
        .Field("itemColor", &Dropdown::itemColor)
        .Field("selectedColor", &Dropdown::selectedColor)
        .Field("highlightColor", &Dropdown::highlightColor)
        .Field("textColor", &Dropdown::textColor)
        .Method("SetValue", &Dropdown::SetValue)
        .Method("Show", &Dropdown::Show)
        .Method("Hide", &Dropdown::Hide);

    registry.Component<Scrollbar>("Scrollbar")
        .Field("scroll", &Scrollbar::scroll)
        .Field("trackColor", &Scrollbar::trackColor)
        .Field("thumbColor", &Scrollbar::thumbColor);

    // Loading writes verticalNormalizedPosition directly into the member, while calls by name go
    // through SetVerticalNormalizedPosition, so work added to that setter will not run for loaded
    // values.
    registry.Component<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("verticalNormalizedPosition", &ScrollRect::verticalNormalizedPosition)
        .Field("vertical", &ScrollRect::vertical)
        .Method("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
}

}  // namespace Engine
