#pragma once
// A horizontal strip of menu items for touch screens. The active item is centred; the user
// drags the strip or taps an item to change it; a progress bar shows how far along the list
// the active item is.
#include <memory>
#include <string_view>
#include <vector>

#include "Engine/Event.h"
#include "UI/Document.h"
#include "UI/Element.h"

namespace Talvex::UIControls {

class SwipeMenu : public ::UI::Element {
public:
    static constexpr std::string_view StyleSheetName = "SwipeMenu_Style";
    static constexpr int BASE_ELEMENT_MARGIN = 32;
    static constexpr float REFERENCE_RATIO = 1.0f;
    // Gap before every item, and how far a drag may pull the strip beyond either end.
    static constexpr float ELEMENT_MARGIN = 32.0f;
    static constexpr float DRAG_MARGIN = 32.0f;
    static constexpr std::string_view MenuClass = "swipe-menu";
    static constexpr std::string_view ProgressBarBlockClass = "progress-bar-block";
    static constexpr std::string_view ProgressBarClass = "progress-bar";
    static constexpr std::string_view MenuBlockClass = "slide-caroussel-menu-block";
    static constexpr std::string_view StripBlockClass = "slide-caroussel-block";
    static constexpr std::string_view StripClass = "slide-caroussel";
    static constexpr std::string_view ActiveClass = "active-step";
    static constexpr std::string_view ItemClass = "swipe-menu__item";

    SwipeMenu();
    ~SwipeMenu() override;
    std::string_view TypeName() const override { return "SwipeMenu"; }
    // Items land in the strip.
    ::UI::Element& ContentContainer() override { return _contentContainer ? *_contentContainer : *this; }
    // The children written inside the menu's tag become its items.
    void OnChildrenBuilt() override;

    // (old index, new index) when the user moves to another item.
    Engine::Event<int, int> MenuChanged;
    // The items' positions are known.
    Engine::Event<> SetupDone;

    // The factory for UI documents; the children of the tag become items.
    static std::unique_ptr<::UI::Element> Create(const ::UI::AttributeBag&) { return std::make_unique<SwipeMenu>(); }

    // Appends an item to the strip; an element held elsewhere is moved there.
    ::UI::Element& AddElement(std::unique_ptr<::UI::Element> element);
    // Follows the pointer on `root` (the document root), so a drag goes on outside the menu,
    // and lays the items out at the end of the frame.
    void Setup(::UI::Element& root);
    // -1 leaves no item active.
    void SetIndexMenu(int newIndex);
    int CurrentIndex() const { return _currentIndexMenu; }
    std::size_t ElementCount() const;
    const std::vector<::UI::Element*>& MenuElements() const { return _menuElements; }
    const std::vector<float>& StepPositions() const { return _menuStepPositions; }
    ::UI::Element* ProgressBar() const { return _progressBar; }
    ::UI::Element* StripBlock() const { return _slideCarousselBlock; }

    // Index of the step position nearest to `target` in ascending `positions` (the larger
    // on a tie); 0 for an empty list.
    static int FindClosest(const std::vector<float>& positions, float target);

    void OnPointerDown(::UI::PointerDownEvent& e);
    void OnPointerMove(::UI::PointerMoveEvent& e);
    void OnPointerUp(::UI::PointerUpEvent& e);

private:
    // Makes an element of the strip an item.
    void MakeItem(::UI::Element& element);
    void LayOutItems();
    int IndexOfItem(const ::UI::Element* item) const;
    float DragThreshold() const;

    ::UI::Element* _progressBarBlock = nullptr;
    ::UI::Element* _progressBar = nullptr;
    ::UI::Element* _slideMenuCarousselBlock = nullptr;
    ::UI::Element* _slideCarousselBlock = nullptr;
    ::UI::Element* _slideCaroussel = nullptr;
    std::vector<::UI::Element*> _menuElements;
    std::vector<float> _menuStepPositions;
    int _currentIndexMenu = 0;
    bool _isPointerDown = false;
    float _pointerDownXPosition = 0.0f;
    float _pointerCurrentXPosition = 0.0f;
    ::UI::Element* _pointerUpItem = nullptr;
    ::UI::Element* _contentContainer = nullptr;
    int _pointerId = -1;  // the pointer that drags; another finger is not a drag of its own
    ::UI::Element* _root = nullptr;
    std::weak_ptr<const void> _rootLife;
    std::vector<::UI::CallbackId> _rootCallbacks;
};

}  // namespace Talvex::UIControls
