#pragma once
// The main view in its frames as the program shows it, for the tests and benchmarks of the whole
// form: the main frame made, the view handed to it in its child frame, created to fill the client
// area and set up, the start-up connect's timer stopped (a test that wants the connect sends its
// message itself), and the frame shown. False when a frame or the view's window could not be made.

#include <memory>

class CMainFrame;
class CTRN470View;

bool ShowViewInFrame(CMainFrame& frame, std::unique_ptr<CTRN470View> view);
