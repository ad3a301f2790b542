#pragma once
// The main view in its frame as the program shows it, for the tests and benchmarks of the whole
// form: the frame made, the view handed to it, created to fill its client area and set up, the
// start-up connect's timer stopped (a test that wants the connect sends its message itself), and
// the frame shown. False when the frame could not be made.

#include <memory>

class CMainFrame;
class CTRN470View;

bool ShowViewInFrame(CMainFrame& frame, std::unique_ptr<CTRN470View> view);
