/*
 * Lays items out on a horizontal strip and slides the strip so that the current item sits at the
 * menu's centre. Items arrive through AddElement or OnChildrenBuilt; Setup then hooks the root's
 * pointer events and defers the layout, which records the centre of each item. Those centres drive
 * the rest: SetIndexMenu places the strip by them, a drag is limited by them, and a release picks
 * the closest one. A user's choice raises MenuChanged, while a call to SetIndexMenu from code does
 * not.
 */
#include "ui/controls/SwipeMenu.h"

#include <algorithm>

#include "UI/Panel.h"
#include "core/TalvexConstants.h"
#include "core/TalvexUtils.h"
#include "ui/controls/ControlResources.h"

namespace Talvex::UIControls {

using ::UI::Length;

namespace {
std::unique_ptr<::UI::Element> Part(std::string_view className) {
    auto e = std::make_unique<::UI::Element>();
    e->AddToClassList(className);
    return e;
}
}  // namespace

SwipeMenu::SwipeMenu() {
    AddStyleSheet(LoadControlStyleSheet(StyleSheetName));
    AddToClassList(MenuClass);
    _progressBarBlock = &HierarchyAdd(Part(ProgressBarBlockClass));
    _progressBar = &_progressBarBlock->HierarchyAdd(Part(ProgressBarClass));
    _slideMenuCarousselBlock = &HierarchyAdd(Part(MenuBlockClass));
    _slideCarousselBlock = &_slideMenuCarousselBlock->HierarchyAdd(Part(StripBlockClass));
    _slideCaroussel = &_slideCarousselBlock->HierarchyAdd(Part(StripClass));
    // From here on, items go into the strip and not beside the progress bar.
    _contentContainer = _slideCaroussel;
    // A drag can start only on the menu block; its moves and its end are heard on the root, see
    // Setup.
    _slideMenuCarousselBlock->RegisterCallback<::UI::PointerDownEvent>(this, &SwipeMenu::OnPointerDown);
}

SwipeMenu::~SwipeMenu() {
    // The root may be destroyed before the menu. _root would then dangle, so its life token is
    // checked before it is used.
    if (_root && !_rootLife.expired())
        for (::UI::CallbackId id : _rootCallbacks) _root->UnregisterCallback(id);
}

void SwipeMenu::OnChildrenBuilt() {
    // Children already known as items are skipped, so a repeated call neither registers them twice
    // nor shifts the indices.
    for (std::size_t i = 0; i < ElementCount(); ++i)
        if (::UI::Element* child = _contentContainer->ChildAt(i); IndexOfItem(child) < 0) MakeItem(*child);
}

std::size_t SwipeMenu::ElementCount() const { return _contentContainer ? _contentContainer->ChildCount() : 0; }

::UI::Element& SwipeMenu::AddElement(std::unique_ptr<::UI::Element> element) {
    ::UI::Element& item = _contentContainer->Add(std::move(element));
    MakeItem(item);
    return item;
}

void SwipeMenu::MakeItem(::UI::Element& item) {
    const std::weak_ptr<const void> life = Life();
    ::UI::Element* self = &item;
    // This only notes which item the release hit. OnPointerUp on the root does the work, and
    // relies on the event reaching the item first.
    item.RegisterCallback<::UI::PointerUpEvent>([this, life, self](::UI::PointerUpEvent& e) {
        if (!life.expired() && e.button == 0) _pointerUpItem = self;
    });
    item.AddToClassList(ItemClass);
    // Absolute, with no side margins, because LayOutItems sets the left edges and does its own
    // spacing.
    item.Style().SetPosition(::UI::Position::Absolute);
    item.Style().SetMarginLeft(Length::Px(0));
    item.Style().SetMarginRight(Length::Px(0));
    _menuElements.push_back(&item);
}

int SwipeMenu::IndexOfItem(const ::UI::Element* item) const {
    auto it = std::find(_menuElements.begin(), _menuElements.end(), item);
    return it == _menuElements.end() || !item ? -1 : static_cast<int>(it - _menuElements.begin());
}

void SwipeMenu::Setup(::UI::Element& root) {
    // A second Setup drops the callbacks on the earlier root, or one release would be handled
    // twice.
    if (_root && !_rootLife.expired())
        for (::UI::CallbackId id : _rootCallbacks) _root->UnregisterCallback(id);
    _rootCallbacks.clear();
    _root = &root;
    _rootLife = root.Life();
    // On the root, so that a drag goes on, and ends, wherever the pointer goes.
    const std::weak_ptr<const void> life = Life();
    _rootCallbacks.push_back(root.RegisterCallback<::UI::PointerUpEvent>([this, life](::UI::PointerUpEvent& e) {
        if (!life.expired()) OnPointerUp(e);
    }));
    _rootCallbacks.push_back(root.RegisterCallback<::UI::PointerMoveEvent>([this, life](::UI::PointerMoveEvent& e) {
        if (!life.expired()) OnPointerMove(e);
    }));
    // Deferred, so that items and styles set after this call can still count in the widths. The
    // menu may be gone by then, hence the life check.
    TalvexUtils::EOFAction([this, life] {
        if (life.expired()) return;
        LayOutItems();
        SetupDone.Raise();
    });
}

void SwipeMenu::LayOutItems() {
    // The items' widths are those of the frame's last changes.
    if (::UI::Panel* panel = GetPanel()) panel->ValidateLayout();
    _menuStepPositions.clear();
    // For example, with a margin of 10 and widths 100 and 60, the left edges are 10 and 120,
    // offset ends at 110 and then 180, and the centres are 60 and 150.
    float offset = 0.0f;
    for (::UI::Element* item : _menuElements) {
        const float width = item->Layout().width;
        item->Style().SetLeft(Length::Px(offset + ELEMENT_MARGIN));
        offset += width + ELEMENT_MARGIN;
        _menuStepPositions.push_back(offset - width / 2.0f);  // the item's centre
    }
}

void SwipeMenu::SetIndexMenu(int newIndex) {
    const int count = static_cast<int>(_menuElements.size());
    if (newIndex < -1 || newIndex >= count) return;  // no such item: nothing changes
    if (_currentIndexMenu >= 0 && _currentIndexMenu < count)
        _menuElements[static_cast<std::size_t>(_currentIndexMenu)]->RemoveFromClassList(ActiveClass);
    // -1 only removes the mark: _currentIndexMenu keeps its value, so it still matches where the
    // strip stands.
    if (newIndex == -1) return;
    _currentIndexMenu = newIndex;
    _menuElements[static_cast<std::size_t>(newIndex)]->AddToClassList(ActiveClass);
    // The strip block starts at the menu's centre: moving it back by the item's centre centres the item.
    if (static_cast<std::size_t>(newIndex) < _menuStepPositions.size())
        _slideCarousselBlock->Style().SetLeft(Length::Px(-_menuStepPositions[static_cast<std::size_t>(newIndex)]));
    // Integer arithmetic: three items give 33, 66 and 100 percent. An empty menu cannot get here,
    // so count is not zero.
    _progressBar->Style().SetWidth(Length::Percent(static_cast<float>((newIndex + 1) * 100 / count)));
}

float SwipeMenu::DragThreshold() const {
    const auto* constants = TalvexConstants::Constants();
    return constants ? constants->UI.DragThresholdDistance : 10.0f;
}

// ---- dragging ------------------------------------------------------------------------------

void SwipeMenu::OnPointerDown(::UI::PointerDownEvent& e) {
    if (e.button != 0) return;
    _isPointerDown = true;
    // Remembered so that moves and releases of another pointer do not disturb this drag.
    _pointerId = e.pointerId;
    _pointerDownXPosition = e.position.x;
    _pointerCurrentXPosition = e.position.x;
}

void SwipeMenu::OnPointerMove(::UI::PointerMoveEvent& e) {
    if (!_isPointerDown || e.pointerId != _pointerId || _menuStepPositions.empty()) return;
    _pointerCurrentXPosition = e.position.x;
    // Positive when the pointer has gone left, towards later items. Past the limit below, the
    // strip simply keeps its last translation.
    const float d = _pointerDownXPosition - _pointerCurrentXPosition;
    const std::size_t current = static_cast<std::size_t>(std::clamp(_currentIndexMenu, 0, static_cast<int>(_menuStepPositions.size()) - 1));
    const float here = _menuStepPositions[current];
    // Not more than DRAG_MARGIN beyond the first or the last item.
    if (_menuStepPositions.front() - here - DRAG_MARGIN < d && d < _menuStepPositions.back() - here + DRAG_MARGIN)
        _slideCarousselBlock->Style().SetTranslate(Length::Px(-d), Length::Px(0));
}

void SwipeMenu::OnPointerUp(::UI::PointerUpEvent& e) {
    if (e.button != 0) return;
    // The item under this release, if any; an older release must not count for a later one.
    ::UI::Element* releasedOn = _pointerUpItem;
    _pointerUpItem = nullptr;
    if (!_isPointerDown || e.pointerId != _pointerId) return;
    _isPointerDown = false;
    _pointerId = -1;
    // The drag's offset is dropped first, so a release that changes nothing lets the strip return
    // to the current item.
    _slideCarousselBlock->Style().SetTranslate(Length::Px(0), Length::Px(0));
    if (_menuElements.empty()) return;
    const float moved = _pointerDownXPosition - e.position.x;
    int newIndex;
    if (releasedOn && IndexOfItem(releasedOn) >= 0 && moved < DragThreshold()) {
        // A tap; signed, so any release to the right of the press is one.
        newIndex = IndexOfItem(releasedOn);
    } else {
        if (_menuStepPositions.empty()) return;
        const std::size_t current = static_cast<std::size_t>(std::clamp(_currentIndexMenu, 0, static_cast<int>(_menuStepPositions.size()) - 1));
        // With centres 60, 150 and 240, item 0 current and a move of 50 to the left, the target is
        // 110; it is 50 from the first centre and 40 from the second, so item 1 is chosen.
        newIndex = FindClosest(_menuStepPositions, _menuStepPositions[current] + moved);
    }
    if (newIndex == _currentIndexMenu) return;
    // Listeners run before the menu moves, so they still find the old item marked. One that opens
    // a view may set the index itself; the call below then applies the same item again.
    MenuChanged.Raise(_currentIndexMenu, newIndex);
    SetIndexMenu(newIndex);
}

// A binary search, so the positions must ascend, as the centres from LayOutItems do.
int SwipeMenu::FindClosest(const std::vector<float>& positions, float target) {
    if (positions.empty()) return 0;
    const int last = static_cast<int>(positions.size()) - 1;
    // Targets at or beyond the ends are settled here, which also guarantees that lo and hi are
    // both valid indices after the loop.
    if (target <= positions.front()) return 0;
    if (target >= positions.back()) return last;
    int lo = 0, hi = last;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const float at = positions[static_cast<std::size_t>(mid)];
        if (at == target) return mid;
        if (at < target) lo = mid + 1;
        else hi = mid - 1;
    }
    // positions[hi] < target < positions[lo]: the nearer neighbour, the larger on a tie.
    const float below = target - positions[static_cast<std::size_t>(hi)];
    const float above = positions[static_cast<std::size_t>(lo)] - target;
    return below < above ? hi : lo;
}

}  // namespace Talvex::UIControls
