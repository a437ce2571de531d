#pragma once
// The row of variant buttons of a configurator panel, with a parallel row of tooltips.
// On a desktop the row is split into pages of whole items, with previous and next buttons
// and a step indicator; hovering an item highlights it and its tooltip. On a mobile the row
// is a swipeable strip whose centre is the selection point: the item nearest to the centre is
// the active one, a release after a drag snaps to it, and listeners hear which item is under
// the centre while the strip moves and which one it settled on.
//
// The panel fills the elements named "variants" and "tooltips" of the carousel's template,
// then calls Init and UpdateGeometry (at the end of the frame, once the items have a size).
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec2.hpp>

#include "Engine/Event.h"
#include "Tween/Manager.h"
#include "UI/Controls.h"
#include "UI/Document.h"
#include "UI/Element.h"

namespace Talvex::UIControls {

class Steps;

class VariantsCarousel : public ::UI::Element {
public:
    static constexpr std::string_view TemplateName = "Talvex_Variants_Carousel";
    // Room kept for the previous and next page buttons when the row needs paging.
    static constexpr float PageButtonsAllowance = 126.0f;
    // Left and right padding of the carousel on a desktop, in percent of its width.
    static constexpr float DesktopPaddingPercent = 16.0f;
    // Widest layout the desktop carousel uses, in reference pixels.
    static constexpr float MaxDesktopWidth = 2068.0f;
    // A release at least this far (reference pixels) from the press is a drag, not a tap.
    static constexpr float DragDistance = 10.0f;
    static constexpr float ScrollDuration = 0.5f;
    static constexpr std::string_view VariantClass = "variant";
    static constexpr std::string_view TooltipClass = "variant__tooltip";
    static constexpr std::string_view HoverClass = "hover";
    static constexpr std::string_view HiddenClass = "hidden";
    static constexpr std::string_view TouchClass = "variants-carousel--touch";

    VariantsCarousel();
    ~VariantsCarousel() override;
    std::string_view TypeName() const override { return "VariantsCarousel"; }

    Engine::Event<int> ActiveItemChangedEvent;  // the strip settled on an item (mobile)
    Engine::Event<int> ItemHoveredEvent;        // item under the centre changed (mobile)
    Engine::Event<float> CarouselMoved;         // a scroll animation completed

    // Collects the variants and tooltips the panel added; called again after a rebuild.
    void Init();
    void UpdateGeometry();
    void UpdateTooltipWidth(float width);
    void ScrollToIndex(int index, bool notifyParent);
    void Desktop_ScrollToPage(int page);
    // Mobile: the item nearest to the centre; desktop: the index the panel set.
    int CurrentIndex() const;
    void SetCurrentIndex(int index);  // desktop only
    float ScrollerValue() const;
    float ScrollerLowValue() const;
    float ScrollerHighValue() const;
    bool IsInit() const;
    // (variant, tooltip) pairs whose variant has no "hidden" class, in order.
    std::vector<std::pair<::UI::Element*, ::UI::Element*>> VisibleVariants() const;

    // The factory for UI documents: the carousel with its template as content.
    static std::unique_ptr<::UI::Element> Create(const ::UI::AttributeBag& attributes);

    // What paging and the strip worked out; for the panel and for tests.
    float ItemWidth() const { return _itemWidth; }
    float BaseViewportWidth() const { return _baseViewportWidth; }
    float CurrentViewportWidth() const { return _currentViewportWidth; }
    int VisibleItemsCount() const { return _visibleItemsCount; }
    int ItemsByPage() const { return _itemsByPage; }
    int PagesCount() const { return _pagesCount; }
    int CurrentPage() const { return _currentPage; }
    ::UI::ScrollView* VariantsScrollView() const { return _variantsScrollView; }
    ::UI::ScrollView* TooltipsScrollView() const { return _tooltipsScrollView; }
    Steps* StepIndicator() const { return _steps; }
    ::UI::Button* PreviousPageButton() const { return _previousPageButton; }
    ::UI::Button* NextPageButton() const { return _nextPageButton; }
    // The highlighted (variant, tooltip) pair; on a mobile, the one under the centre.
    std::pair<::UI::Element*, ::UI::Element*> HoveredVariant() const {
        return {_hoveredVariantItem.Get(), _hoveredTooltipItem.Get()};
    }

private:
    void OnAttachToPanel(::UI::AttachToPanelEvent& e);
    void ResolveParts();
    void ComputeBaseViewportWidth();
    void ApplyMobilePaddings();
    void UpdatePaging();
    void UpdateScrollerRanges();
    void UpdatePageButtonsVisibility();
    void SetScrollerValue(float value);
    void PreviousPage();
    void NextPage();
    void Highlight(::UI::Element* variant, ::UI::Element* tooltip);
    void Unhighlight(::UI::Element* variant, ::UI::Element* tooltip);
    void OnScrollerValueChanged(float value);
    void OnContentPointerDown(::UI::PointerDownEvent& e);
    void OnContentPointerUp(::UI::PointerUpEvent& e);
    void OnGeometryChanged(::UI::GeometryChangedEvent& e);
    void OnVariantEnter(::UI::PointerEnterEvent& e);
    void OnVariantLeave(::UI::PointerLeaveEvent& e);
    int IndexOfVariant(const ::UI::Element* variant) const;
    void IgnorePointerInTooltips();

    // An item the panel added: it may take it out again before the next Init (a rebuild), and
    // a scroll in between must not reach it then.
    struct Item {
        ::UI::Element* element = nullptr;
        std::weak_ptr<const void> life;
        ::UI::Element* Get() const { return element && !life.expired() ? element : nullptr; }
    };
    static std::vector<Item> Collect(::UI::Element* under, std::string_view className);
    ::UI::Element* VariantAt(std::size_t i) const { return i < _variantList.size() ? _variantList[i].Get() : nullptr; }
    ::UI::Element* TooltipAt(std::size_t i) const { return i < _tooltipList.size() ? _tooltipList[i].Get() : nullptr; }

    ::UI::Element* _variants = nullptr;
    ::UI::Element* _tooltips = nullptr;
    std::vector<Item> _variantList;
    std::vector<Item> _tooltipList;
    ::UI::ScrollView* _variantsScrollView = nullptr;
    ::UI::ScrollView* _tooltipsScrollView = nullptr;
    ::UI::Element* _scrollViewContainer = nullptr;
    Steps* _steps = nullptr;
    ::UI::Button* _previousPageButton = nullptr;
    ::UI::Button* _nextPageButton = nullptr;
    float _baseViewportWidth = 0.0f;
    int _visibleItemsCount = 0;
    float _currentViewportWidth = 0.0f;
    float _paddingPercent = 0.0f;
    int _currentIndex = 0;
    int _lastIndex = -1;
    float _itemWidth = 0.0f;
    glm::vec2 _pointerStartDragPosition{0.0f};
    int _itemsByPage = 0;
    int _pagesCount = 0;
    int _currentPage = 0;
    bool _isInit = false;
    Item _hoveredVariantItem, _hoveredTooltipItem;
    bool _partsResolved = false;
    bool _hoverHandlers = false;
    Tween::Handle _scrollTween;
};

}  // namespace Talvex::UIControls
