#pragma once
// The slider a band keeps in step with its edits: the frequency slider of a crossover band, the
// gain slider of an equaliser band. The control library's bitmap slider implements it; the model
// only calls it, on the UI thread, and neither call posts anything to the slider's parent.

class CSliderNotify
{
public:
    virtual ~CSliderNotify() = default;

    // Moves the thumb to the graph frequency nearest hz.
    virtual void SetFrequency(int hz) = 0;
    // Moves the thumb to a value as the slider's value mode reads it.
    virtual void SetValue(int value) = 0;
};
