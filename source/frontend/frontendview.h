// CFrontEndView: the windows of the front end as its screens drive them, addressed by element path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "source/frontend/frontendtypes.h"

class CGuiElement;
class CIdler;
class CInputEvent;
class CTooltipBox;
class CKeyboardDevice;
class CMouseDevice;

// One row of a list box: the row's window type, the texts of its named children and the user value its
// buttons carry (a character id, a bookmark index, a save's index).
struct SFrontEndListEntry {
    std::string type;
    std::vector<std::pair<std::string, std::string>> texts;
    int32_t userValue = 0;
    // The sprite frame of the row's "frame" child (-1 leaves it).
    int32_t frame = -1;
    // The character whose portrait and coat of arms the row's "portrait" and "shield" show (0: none).
    int32_t characterId = 0;
};

// The screens of the front end speak to their windows only through this: elements are named by a path
// of window and element names joined by '/' ("lobby/left_window/newgame_tab"). An element the loaded
// interface lacks is ignored. Clicks come back through CFrontEnd::OnElementClicked with the path of the
// clicked element (a list row's button as "<list path>/<button name>") and its user value; a press
// anywhere else on a row counts as a click of the row's first button.
class CFrontEndView {
public:
    virtual ~CFrontEndView();
    // Creates the window of the type (a top-level window of the interface files); false when missing.
    virtual bool CreateWindow(const std::string& type) = 0;
    // Destroys the window of the type and everything in it.
    virtual void DestroyWindow(const std::string& type) = 0;
    virtual void SetShown(const std::string& path, bool shown) = 0;
    // Whether the element is shown (false when the windows lack it).
    virtual bool IsShown(const std::string& /*path*/) const { return false; }
    // Closed panels stay hidden when their parent is shown again; opening lifts that.
    virtual void SetClosed(const std::string& path, bool closed) = 0;
    virtual void SetText(const std::string& path, const std::string& text) = 0;
    // The text of an edit box (or a text box); empty when the windows lack it.
    virtual std::string GetText(const std::string& /*path*/) const { return std::string(); }
    // The edit box shows every typed character as the mask (a password box; empty: as typed).
    virtual void SetEditMask(const std::string& /*path*/, const std::string& /*mask*/) {}
    // The element asks for the keyboard focus.
    virtual void RequestFocus(const std::string& /*path*/) {}
    // A button's state (0 normal, 3 disabled).
    virtual void SetButtonState(const std::string& path, int32_t state) = 0;
    // A slider's value (a scroll bar's, rounded to a whole number); -1 when the windows lack it.
    virtual int32_t GetSliderValue(const std::string& /*path*/) const { return -1; }
    virtual void SetSliderValue(const std::string& /*path*/, int32_t /*value*/) {}
    // A slider that takes no input (disabled) or does again.
    virtual void SetSliderEnabled(const std::string& /*path*/, bool /*enabled*/) {}
    // A check button's state; false when the windows lack it.
    virtual bool IsChecked(const std::string& /*path*/) const { return false; }
    virtual void SetChecked(const std::string& /*path*/, bool /*checked*/) {}
    // Brings the window of the type in front of the others.
    virtual void BringToFront(const std::string& /*type*/) {}
    // Moves the element within its window (a window: on the screen).
    virtual void SetPosition(const std::string& /*path*/, int32_t /*x*/, int32_t /*y*/) {}
    // A sprite button's frame.
    virtual void SetFrame(const std::string& path, int32_t frame) = 0;
    // A button's user value.
    virtual void SetUserValue(const std::string& path, int32_t value) = 0;
    // A progress bar's value (0..100).
    virtual void SetBarValue(const std::string& path, int32_t value) = 0;
    virtual void ClearList(const std::string& path) = 0;
    virtual void AddListEntry(const std::string& path, const SFrontEndListEntry& entry) = 0;
    // Removes and deletes the row of the index (nothing for an index the list lacks).
    virtual void RemoveListEntry(const std::string& /*path*/, int32_t /*index*/) {}
    // The first row a list shows (its scroll bar's value; -1 for a list without a scroll bar), the number
    // of rows it shows at once, a scroll to a first row, and a scroll to its end.
    virtual int32_t GetListScroll(const std::string& /*path*/) const { return -1; }
    virtual int32_t GetListVisibleRows(const std::string& /*path*/) const { return 0; }
    virtual void SetListScroll(const std::string& /*path*/, int32_t /*first*/) {}
    virtual void ScrollListToEnd(const std::string& /*path*/) {}
    // The text laid out in the lines a row of the type shows it in: wrapped to the width of the row's
    // text box less a margin (one line, the text itself, without windows).
    virtual std::vector<std::string> WrapText(const std::string& /*rowType*/, const std::string& /*box*/,
                                              const std::string& text) const {
        return {text};
    }
    // Marks one row of a list as chosen (-1: none); the chosen row is shown highlighted.
    virtual void SelectListEntry(const std::string& path, int32_t index) = 0;
    // The element shows the character's portrait (0: the unknown character's).
    virtual void SetPortrait(const std::string& /*path*/, int32_t /*characterId*/) {}
    // The element shows the coat of arms of the character's dynasty.
    virtual void SetShield(const std::string& /*path*/, int32_t /*characterId*/) {}
    virtual int32_t GetListSize(const std::string& path) const = 0;
    // Clicks on the element come back through the front end with its path.
    virtual void BindClick(const std::string& /*path*/) {}
    // Enter typed in the edit box comes back through the front end as a click of its path.
    virtual void BindEnter(const std::string& /*path*/) {}
    // Opens a notice window of the dialog type with its "Title" and "Description"; its "AgreeButton"
    // closes it and comes back as a click of the path given. False when the interface lacks the type.
    virtual bool ShowNotice(const std::string& /*type*/, const std::string& /*title*/,
                            const std::string& /*description*/, const std::string& /*agreePath*/) {
        return false;
    }
    // The element's type name, bound path and user value (its name only for an unbound element).
    virtual SFrontEndElement DescribeElement(const CGuiElement* element) const;
    // The box of the state's tooltips; null without windows.
    virtual std::unique_ptr<CTooltipBox> CreateTooltipBox(const CIdler& state);
    // Moves the mouse cursor (0 normal, 1 busy).
    virtual void SetCursor(int32_t /*cursor*/) {}
    // Feeds the frame's input records to the windows; the records they took are removed (clicks come
    // back through the front end).
    virtual void Update(std::vector<CInputEvent>& /*input*/, CMouseDevice* /*mouse*/,
                        CKeyboardDevice* /*keyboard*/) {}
};

// A view without windows: every call is accepted and forgotten. The headless runner uses it.
class CNullFrontEndView : public CFrontEndView {
public:
    bool CreateWindow(const std::string&) override { return true; }
    void DestroyWindow(const std::string&) override {}
    void SetShown(const std::string&, bool) override {}
    void SetClosed(const std::string&, bool) override {}
    void SetText(const std::string&, const std::string&) override {}
    void SetButtonState(const std::string&, int32_t) override {}
    void SetFrame(const std::string&, int32_t) override {}
    void SetUserValue(const std::string&, int32_t) override {}
    void SetBarValue(const std::string&, int32_t) override {}
    void ClearList(const std::string&) override {}
    void AddListEntry(const std::string&, const SFrontEndListEntry&) override {}
    void SelectListEntry(const std::string&, int32_t) override {}
    int32_t GetListSize(const std::string&) const override { return 0; }
};
