// CInputReplay: plays a script of input into the running program as synthetic window-system events, so
// that everything goes through the program's real input path (a click is a cursor move, a press and a
// release at a point of the window).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CApplication;

// One command a line; blank lines and lines starting with '#' are skipped:
//   click PATH | rclick PATH          a shown GUI element: names separated by '/', each one inside the
//                                     previous, "name#n" for the n-th of that name (0 first); the cursor
//                                     rests a frame over the point before the press
//   click PATH right                  the element at its right end (4 pixels in, halfway down)
//   click ... now | rclick ... now    any click, its move, press and release in one frame, and the
//                                     cursor moved on 40 pixels across and 60 down or up in it too
//   click province ID | rclick province ID
//                                     a point of the map inside the province (and, for click, on no army)
//   click army PROVINCE               the first army standing in the province
//   click at X Y | rclick at X Y      a point of the window
//   dclick PATH                       a double click of the left button on the element (the second
//                                     press a frame after the first click, with a click count of 2)
//   hover PATH                        the pointer moved onto the element and left there
//   press PATH                        the left button pressed on the element and held (a click or press
//                                     on a disabled button waits until it is enabled)
//   drag X0 Y0 X1 Y1 | drag army PROVINCE
//                                     a box drawn with the left button (around the first army standing
//                                     in the province)
//   hold X0 Y0 X1 Y1                  a box drawn so far: the left button pressed at the first corner
//                                     and held with the cursor at the second (for a picture)
//   release                           the held left button let go where the cursor stands
//   move at X Y | move province ID | move army PROVINCE
//                                     the cursor moves to the point (as for click), no button
//   wheel NOTCHES                     the wheel turned where the cursor stands, a notch a frame
//                                     (positive away from the player: in)
//   key NAME                          press and release ("F11", "Space", "Escape", "A", "Keypad +")
//   key NAME down | key NAME up       the key pressed and held, or released ("key Left Shift down")
//   type TEXT                         typed text
//   wait FRAMES                       let the frames pass
//   wait date [FRAMES]                until the game's date differs from the date when the wait began
//   wait camera [FRAMES]              until the map camera stands still (its glide has ended)
//   wait empty PROVINCE [FRAMES]      until no army stands in the province
//   wait screen frontend|ingame [FRAMES]
//   wait element PATH [FRAMES]        until the element is shown
//   wait file PATH                    until the file exists (the path is the rest of the line)
//   wait seconds N                    until N seconds (1..30) of the clock have passed, however many
//                                     frames that takes
//   wait machine PATH                 until another program's file exists (another machine's picture,
//                                     the path the rest of the line): at most 120 seconds, however
//                                     many frames pass
//   wait log TEXT                     until a line of this program's "game.log" holds TEXT (the rest of
//                                     the line), written before the step or during it: at most 600
//                                     seconds, however many frames pass
//   screenshot NAME                   a picture of the frame, "Screenshots/NAME.bmp" (in game: by F11)
//   note TEXT                         a line in "game.log": the date, screen, speed, pause, selection
//   locate PATH                       a line in "game.log": the element's place and size (and a
//                                     button's frame, a text element's lines), or that it is not shown
//   locate army|province|name|construction ID
//                                     the same for the map: the first army's figure in the province (its
//                                     foot and head, and whether its ring and arrow stand), the
//                                     province's point, the first letter of its name (upper and lower
//                                     edge) and the middles of its first and last letters, or the ends of
//                                     the bar over its building site and the bar's progress
//   resize WIDTH HEIGHT               the window's client area resized as a player would, until the
//                                     frame is drawn at that size
//   report camera|music|player|volumes|tooltip
//                                     a line in "game.log": the map camera's place, the music player's
//                                     state and file, the played character and his gold, the four
//                                     volumes of the settings, or the tooltip box's place, size and
//                                     text (its line breaks as '|')
//   quit                              ends the program
// A condition wait gives up after FRAMES (default 3000), logged as an error. Bad lines are logged with
// the file and line and skipped.
class CInputReplay {
public:
    struct SStep {
        int32_t line = 0;
        std::string command;
        std::vector<std::string> arguments;
        // Everything after the command (the text of type and note).
        std::string rest;
    };

    // Reads the script; false (logged) when the file cannot be read.
    bool Load(const std::string& path);
    // Checks the lines of a script: the good ones as steps, the bad ones as "FILE(LINE): problem" texts.
    static std::vector<SStep> Parse(const std::string& text, const std::string& fileName,
                                    std::vector<std::string>& problems);

    explicit CInputReplay(CApplication& application);
    ~CInputReplay();
    CInputReplay(const CInputReplay&) = delete;
    CInputReplay& operator=(const CInputReplay&) = delete;

    // The application's frame hook: steps run before the window messages are read; pictures are
    // taken after the frame's update.
    void OnFrame(bool afterUpdate);
    bool IsFinished() const;

private:
    struct SState;
    // Runs or continues the current step; true when it is done.
    bool RunStep(const SStep& step);
    // A click of the left or right button, or (move) only the cursor's move to the point.
    bool RunClick(const SStep& step, bool right, bool move = false);
    bool RunWait(const SStep& step);
    // A box drawn with the left button; with hold the button stays down at the box's far corner.
    bool RunDrag(const SStep& step, bool hold = false);
    bool RunWheel(const SStep& step);
    bool RunScreenshot(const SStep& step);
    // Logs where the map shows a province's army, point or name.
    void RunLocateOnMap(const SStep& step);
    void Report(const std::string& what);
    void Fail(const SStep& step, const std::string& problem);

    CApplication& m_application;
    std::string m_fileName;
    std::vector<SStep> m_steps;
    size_t m_next = 0;
    // Where the pointer was left by the last hover, press, click, move or hold.
    int32_t m_pointerX = 0;
    int32_t m_pointerY = 0;
    std::unique_ptr<SState> m_state;
};
