#include "ui/controls/VariantsCarousel.h"

#include <algorithm>
#include <cmath>

#include "Engine/Runtime.h"
#include "Tween/Shared.h"
#include "UI/Panel.h"
#include "animations/TalvexExtensions.h"
#include "core/TalvexStateManager.h"
#include "core/TalvexUtils.h"
#include "screen/TalvexScreenManager.h"
#include "ui/controls/ControlResources.h"
#include "ui/controls/Steps.h"
#include "views/TalvexViewManager.h"

namespace Talvex::UIControls {

using ::UI::Length;

namespace {

bool IsMobile() {
    const auto* state = TalvexStateManager::Instance();
    return state && state->IsMobilePlatform();
}

// Screen width in reference pixels: pixels over the host's device pixel ratio.
float ScreenWidthRatio() {
    if (const auto* screen = Screen::TalvexScreenManager::Instance()) return screen->ScreenWidthRatio();
    auto* rt = Engine::Runtime::Current();
    return rt ? static_cast<float>(rt->Platform().screenWidth) : 0.0f;
}

void SetWidth(::UI::Element* element, float width) {
    if (element) element->Style().SetWidth(Length::Px(width));
}

void SetHorizontalPadding(::UI::Element* element, Length padding) {
    if (!element) return;
    element->Style().SetPaddingLeft(padding);
    element->Style().SetPaddingRight(padding);
}

// A viewport lines its content container up along its width: at the start while paging moves
// it page by page, centred when everything fits.
void AlignContent(::UI::ScrollView* view, std::string_view justify) {
    if (!view) return;
    auto& style = view->ContentViewport().Style();
    style.Set("flex-direction", "row");
    style.Set("justify-content", justify);
}

}  // namespace

VariantsCarousel::VariantsCarousel() {
    RegisterCallback<::UI::AttachToPanelEvent>(this, &VariantsCarousel::OnAttachToPanel);
    RegisterCallback<::UI::GeometryChangedEvent>(this, &VariantsCarousel::OnGeometryChanged);
}

VariantsCarousel::~VariantsCarousel() { _scrollTween.Kill(); }

std::unique_ptr<::UI::Element> VariantsCarousel::Create(const ::UI::AttributeBag&) {
    auto carousel = std::make_unique<VariantsCarousel>();
    if (auto content = LoadControlDocument(TemplateName)) content->CloneTree(*carousel);
    return carousel;
}

// ---- parts ---------------------------------------------------------------------------------

void VariantsCarousel::OnAttachToPanel(::UI::AttachToPanelEvent&) { ResolveParts(); }

void VariantsCarousel::ResolveParts() {
    // A carousel moved to another place in the tree keeps the handlers it has.
    if (_partsResolved) return;
    _partsResolved = true;
    _variants = Q("variants");
    _tooltips = Q("tooltips");
    _variantsScrollView = Q<::UI::ScrollView>("variants-carousel-scrollview");
    _tooltipsScrollView = Q<::UI::ScrollView>("tooltips-scrollview");
    _scrollViewContainer = Q({}, "scrollview-container");
    _steps = Q<Steps>();
    // The style sheets mark the centre as the selection point on a touch screen.
    EnableInClassList(TouchClass, IsMobile());

    const std::weak_ptr<const void> life = Life();
    if (_variantsScrollView) {
        _variantsScrollView->touchScrollBehavior = ::UI::TouchScrollBehavior::Clamped;
        _variantsScrollView->HorizontalScroller().ValueChanged.Add(Engine::EventKey::Tag(this, 1), [this, life](float value) {
            if (life.expired()) return;
            // The tooltips move with their items.
            if (_tooltipsScrollView) _tooltipsScrollView->HorizontalScroller().SetValue(value);
        });
    }
    if (!IsMobile()) {
        _previousPageButton = Q<::UI::Button>("variants-carousel-previous-button");
        _nextPageButton = Q<::UI::Button>("variants-carousel-next-button");
        if (_previousPageButton) _previousPageButton->Clicked.Add(Engine::EventKey::Tag(this, 2), [this, life] {
                if (!life.expired()) PreviousPage();
            });
        if (_nextPageButton) _nextPageButton->Clicked.Add(Engine::EventKey::Tag(this, 3), [this, life] {
                if (!life.expired()) NextPage();
            });
        // The wheel neither scrolls the carousel nor reaches enclosing scroll views (whose own
        // wheel handling would move the carousel back to its start).
        if (_variantsScrollView)
            _variantsScrollView->RegisterCallback<::UI::WheelEvent>([](::UI::WheelEvent& e) { e.StopPropagation(); },
                                                                    ::UI::TrickleDown::TrickleDown);
    } else if (_variantsScrollView) {
        _variantsScrollView->HorizontalScroller().ValueChanged.Add(this, &VariantsCarousel::OnScrollerValueChanged);
        ::UI::Element& content = _variantsScrollView->ContentContainer();
        content.RegisterCallback<::UI::PointerDownEvent>(this, &VariantsCarousel::OnContentPointerDown);
        content.RegisterCallback<::UI::PointerUpEvent>(this, &VariantsCarousel::OnContentPointerUp);
    }
    IgnorePointerInTooltips();
}

void VariantsCarousel::IgnorePointerInTooltips() {
    if (!_tooltipsScrollView) return;
    // The view itself too: a finger on the names must not drag them away from their variants.
    _tooltipsScrollView->Visit([](::UI::Element& e) {
        e.SetPickingMode(::UI::PickingMode::Ignore);
        return true;
    });
}

// ---- init ----------------------------------------------------------------------------------

void VariantsCarousel::Init() {
    ResolveParts();
    _variantList = Collect(_variants, VariantClass);
    _tooltipList = Collect(_tooltips, TooltipClass);
    // The tooltips the panel added since the carousel was attached ignore the pointer too.
    IgnorePointerInTooltips();

    // One item is one instance of the panel's variant template: the variant's parent.
    _itemWidth = 0.0f;
    if (::UI::Element* first = VariantAt(0); first && first->Parent()) _itemWidth = first->Parent()->Layout().width;
    for (const Item& tooltip : _tooltipList) {
        tooltip.element->Style().SetWidth(Length::Px(_itemWidth));
        tooltip.element->Style().SetMinWidth(Length::Px(_itemWidth));
    }

    if (!IsMobile()) {
        _paddingPercent = DesktopPaddingPercent;
        SetHorizontalPadding(Q("variants-carousel"), Length::Percent(_paddingPercent));
        // Enter and leave do not bubble, but they trickle down through the variants' container:
        // one handler there serves every variant, those of a rebuild included.
        if (_variants && !_hoverHandlers) {
            _hoverHandlers = true;
            _variants->RegisterCallback<::UI::PointerEnterEvent>(this, &VariantsCarousel::OnVariantEnter,
                                                                 ::UI::TrickleDown::TrickleDown);
            _variants->RegisterCallback<::UI::PointerLeaveEvent>(this, &VariantsCarousel::OnVariantLeave,
                                                                 ::UI::TrickleDown::TrickleDown);
        }
    }
    _currentPage = 0;
    if (_steps) _steps->SetValue(0);
    _isInit = true;
}

void VariantsCarousel::UpdateTooltipWidth(float width) {
    _tooltipList = Collect(_tooltips, TooltipClass);
    _itemWidth = width;
    for (const Item& tooltip : _tooltipList) {
        tooltip.element->Style().SetWidth(Length::Px(width));
        tooltip.element->Style().SetMinWidth(Length::Px(width));
    }
}

// ---- geometry ------------------------------------------------------------------------------

void VariantsCarousel::OnGeometryChanged(::UI::GeometryChangedEvent&) {
    if (!IsMobile()) UpdateGeometry();
}

void VariantsCarousel::UpdateGeometry() {
    _visibleItemsCount = static_cast<int>(VisibleVariants().size());
    ComputeBaseViewportWidth();
    if (IsMobile()) {
        _currentViewportWidth = _baseViewportWidth;
        ApplyMobilePaddings();
    } else {
        UpdatePaging();
    }
    UpdateScrollerRanges();
    if (IsMobile()) {
        // The viewport's width is only final once the paddings above were laid out.
        const std::weak_ptr<const void> life = Life();
        TalvexUtils::NextFrameAction([this, life] {
            if (life.expired()) return;
            ComputeBaseViewportWidth();
            _currentViewportWidth = _baseViewportWidth;
            ApplyMobilePaddings();
            UpdateScrollerRanges();
        });
    }
}

void VariantsCarousel::ComputeBaseViewportWidth() {
    if (IsMobile()) {
        _baseViewportWidth = _variantsScrollView ? _variantsScrollView->ContentViewport().Layout().width : 0.0f;
        return;
    }
    // The screen's width in the panel's layout pixels, which is what the items are measured in; a
    // panel that scales its UI (a small window showing the reference layout) is wider than the
    // screen's pixels over the pixel ratio.
    float screen = ScreenWidthRatio();
    if (::UI::Panel* panel = GetPanel(); panel && panel->Root().Layout().width > 0.0f) screen = panel->Root().Layout().width;
    const float w = std::min(screen, MaxDesktopWidth);
    _baseViewportWidth = w - 2.0f * w * _paddingPercent / 100.0f;
}

void VariantsCarousel::ApplyMobilePaddings() {
    // Half a viewport on each side lets the first and the last item reach the centre.
    const Length half = Length::Px(_baseViewportWidth / 2.0f);
    if (_variantsScrollView) SetHorizontalPadding(&_variantsScrollView->ContentContainer(), half);
    if (_tooltipsScrollView) SetHorizontalPadding(&_tooltipsScrollView->ContentContainer(), half);
}

void VariantsCarousel::UpdateScrollerRanges() {
    // A scroller's range follows the next layout, which also clamps its value into it.
    if (_variantsScrollView) _variantsScrollView->MarkLayoutDirty();
    if (_tooltipsScrollView) _tooltipsScrollView->MarkLayoutDirty();
}

void VariantsCarousel::UpdatePaging() {
    // Whole items per width; an item without a width yet, or wider than the room, still makes a
    // page of one rather than a division by zero.
    auto itemsIn = [this](float width) {
        if (_itemWidth <= 0.0f) return std::max(1, _visibleItemsCount);
        return std::max(1, static_cast<int>(std::floor(width / _itemWidth)));
    };
    auto pagesFor = [this](int perPage) { return (_visibleItemsCount + perPage - 1) / perPage; };

    _itemsByPage = itemsIn(_baseViewportWidth);
    _pagesCount = pagesFor(_itemsByPage);
    if (_pagesCount > 1) {
        Animations::TalvexExtensions::ToggleVisibility(_steps, true);
        for (::UI::Button* b : {_previousPageButton, _nextPageButton})
            if (b) b->AddToClassList("visible");
        _itemsByPage = itemsIn(_baseViewportWidth - PageButtonsAllowance);
        _pagesCount = pagesFor(_itemsByPage);
        _currentViewportWidth = _itemWidth * static_cast<float>(_itemsByPage);
        AlignContent(_variantsScrollView, "flex-start");
        AlignContent(_tooltipsScrollView, "flex-start");
        if (_steps) _steps->SetSteps(_pagesCount);
        _currentPage = std::clamp(CurrentIndex() / _itemsByPage, 0, _pagesCount - 1);
        if (_steps) _steps->SetValue(_currentPage);
        UpdatePageButtonsVisibility();
    } else {
        Animations::TalvexExtensions::ToggleVisibility(_steps, false);
        for (::UI::Button* b : {_previousPageButton, _nextPageButton})
            if (b) b->RemoveFromClassList("visible");
        _currentViewportWidth = _baseViewportWidth;
        AlignContent(_variantsScrollView, "center");
        AlignContent(_tooltipsScrollView, "center");
    }
    if (_variantsScrollView) SetWidth(&_variantsScrollView->ContentViewport(), _currentViewportWidth);
    if (_tooltipsScrollView) SetWidth(&_tooltipsScrollView->ContentViewport(), _currentViewportWidth);
    SetWidth(_scrollViewContainer, _currentViewportWidth);
}

void VariantsCarousel::UpdatePageButtonsVisibility() {
    // Invisible, not gone: the row keeps its place.
    auto show = [](::UI::Element* b, bool visible) {
        if (b) b->Style().SetVisibility(visible ? ::UI::Visibility::Visible : ::UI::Visibility::Hidden);
    };
    show(_previousPageButton, _currentPage > 0);
    show(_nextPageButton, _currentPage < _pagesCount - 1);
}

// ---- scrolling -----------------------------------------------------------------------------

void VariantsCarousel::SetScrollerValue(float value) {
    if (!_variantsScrollView) return;
    const float target = std::clamp(value, ScrollerLowValue(), std::max(ScrollerLowValue(), ScrollerHighValue()));
    // A new target replaces the animation on its way to the old one.
    _scrollTween.Kill();
    const std::weak_ptr<const void> life = Life();
    _scrollTween = Tween::Shared()
                       .To<float>(
                           [this, life] { return life.expired() ? 0.0f : ScrollerValue(); },
                           [this, life](float v) {
                               if (!life.expired() && _variantsScrollView) _variantsScrollView->HorizontalScroller().SetValue(v);
                           },
                           target, ScrollDuration)
                       .SetEase(Tween::Ease::OutCubic)
                       .SetTarget(static_cast<const void*>(this))
                       .OnComplete([this, life, target] {
                           if (!life.expired()) CarouselMoved.Raise(target);
                       });
}

void VariantsCarousel::Desktop_ScrollToPage(int page) {
    if (_pagesCount <= 1) return;
    _currentPage = std::clamp(page, 0, _pagesCount - 1);
    if (_steps) _steps->SetValue(_currentPage);
    UpdatePageButtonsVisibility();
    // The requested page: the scroller's range limits a page past the end.
    SetScrollerValue(_currentViewportWidth * static_cast<float>(page));
}

void VariantsCarousel::PreviousPage() { Desktop_ScrollToPage(std::max(0, _currentPage - 1)); }

void VariantsCarousel::NextPage() { Desktop_ScrollToPage(std::min(_pagesCount - 1, _currentPage + 1)); }

void VariantsCarousel::ScrollToIndex(int index, bool notifyParent) {
    if (IsMobile()) SetScrollerValue(_itemWidth * static_cast<float>(index) + _itemWidth / 2.0f);  // the item's centre
    else if (_itemsByPage > 0) Desktop_ScrollToPage(index / _itemsByPage);
    if (notifyParent && index != _lastIndex) ActiveItemChangedEvent.Raise(index);
    _lastIndex = index;
}

int VariantsCarousel::CurrentIndex() const {
    if (!IsMobile()) return _currentIndex;
    int index = 0;
    if (_itemWidth > 0.0f) {
        // The item whose centre is nearest to the viewport's centre (item i is centred at
        // i * width + width / 2); exactly half way goes to the even one.
        index = static_cast<int>(std::nearbyint((ScrollerValue() - _itemWidth / 2.0f) / _itemWidth));
    }
    index = std::max(index, 0);
    return std::min(index, _visibleItemsCount - 1);
}

void VariantsCarousel::SetCurrentIndex(int index) {
    if (!IsMobile()) _currentIndex = index;
}

float VariantsCarousel::ScrollerValue() const {
    return _variantsScrollView ? _variantsScrollView->HorizontalScroller().Value() : 0.0f;
}

float VariantsCarousel::ScrollerLowValue() const {
    return _variantsScrollView ? _variantsScrollView->HorizontalScroller().LowValue() : 0.0f;
}

float VariantsCarousel::ScrollerHighValue() const {
    return _variantsScrollView ? _variantsScrollView->HorizontalScroller().HighValue() : 0.0f;
}

bool VariantsCarousel::IsInit() const { return _isInit; }

std::vector<std::pair<::UI::Element*, ::UI::Element*>> VariantsCarousel::VisibleVariants() const {
    std::vector<std::pair<::UI::Element*, ::UI::Element*>> pairs;
    for (std::size_t i = 0; i < _variantList.size(); ++i) {
        ::UI::Element* variant = VariantAt(i);
        if (!variant || variant->ClassListContains(HiddenClass)) continue;
        pairs.emplace_back(variant, TooltipAt(i));
    }
    return pairs;
}

std::vector<VariantsCarousel::Item> VariantsCarousel::Collect(::UI::Element* under, std::string_view className) {
    std::vector<Item> items;
    if (!under) return items;
    for (::UI::Element* e : under->Query({}, className)) items.push_back(Item{e, e->Life()});
    return items;
}

// ---- touch ---------------------------------------------------------------------------------

void VariantsCarousel::OnContentPointerDown(::UI::PointerDownEvent& e) {
    if (e.button != 0) return;
    _pointerStartDragPosition = e.position;
    // A finger on the strip takes it over from a snap still on its way.
    _scrollTween.Kill();
}

void VariantsCarousel::OnContentPointerUp(::UI::PointerUpEvent& e) {
    if (e.button != 0) return;
    if (std::abs(e.position.x - _pointerStartDragPosition.x) < DragDistance) return;  // a tap: the variant's click
    ScrollToIndex(CurrentIndex(), true);
    // Not a click for the variant under the finger.
    e.StopPropagation();
}

void VariantsCarousel::OnScrollerValueChanged(float) {
    if (const auto* views = Views::TalvexViewManager::Instance(); views && views->IsChangingView()) return;
    const int index = CurrentIndex();
    const auto visible = VisibleVariants();
    if (index < 0 || index >= static_cast<int>(visible.size())) return;
    Highlight(visible[static_cast<std::size_t>(index)].first, visible[static_cast<std::size_t>(index)].second);
    ItemHoveredEvent.Raise(index);
}

// ---- highlight -----------------------------------------------------------------------------

int VariantsCarousel::IndexOfVariant(const ::UI::Element* variant) const {
    if (!variant) return -1;
    for (std::size_t i = 0; i < _variantList.size(); ++i)
        if (VariantAt(i) == variant) return static_cast<int>(i);
    return -1;
}

void VariantsCarousel::OnVariantEnter(::UI::PointerEnterEvent& e) {
    const int i = IndexOfVariant(e.target);
    if (i >= 0) Highlight(VariantAt(static_cast<std::size_t>(i)), TooltipAt(static_cast<std::size_t>(i)));
}

void VariantsCarousel::OnVariantLeave(::UI::PointerLeaveEvent& e) {
    const int i = IndexOfVariant(e.target);
    if (i >= 0) Unhighlight(VariantAt(static_cast<std::size_t>(i)), TooltipAt(static_cast<std::size_t>(i)));
}

void VariantsCarousel::Highlight(::UI::Element* variant, ::UI::Element* tooltip) {
    if (!IsMobile()) {
        ::UI::Element* oldVariant = _hoveredVariantItem.Get();
        if (oldVariant && oldVariant != variant) Unhighlight(oldVariant, _hoveredTooltipItem.Get());
        if (variant) variant->AddToClassList(HoverClass);
        if (tooltip) tooltip->AddToClassList(HoverClass);
    }
    _hoveredVariantItem = Item{variant, variant ? variant->Life() : std::weak_ptr<const void>()};
    _hoveredTooltipItem = Item{tooltip, tooltip ? tooltip->Life() : std::weak_ptr<const void>()};
}

void VariantsCarousel::Unhighlight(::UI::Element* variant, ::UI::Element* tooltip) {
    if (IsMobile()) return;
    if (variant) variant->RemoveFromClassList(HoverClass);
    if (tooltip) tooltip->RemoveFromClassList(HoverClass);
}

}  // namespace Talvex::UIControls
