#pragma once
// The skin's pictures of the machine-preset buttons (the output page's PNG keys are the car
// plan's, res/RolePlanArt.cpp). Faces carry no caption (the controls draw their captions).

class CSkinStore;

class CButtonArt
{
public:
    // Puts these pictures into the store.
    static void DefineAll(CSkinStore& store);

private:
    static void DefineFaces(CSkinStore& store);
};
