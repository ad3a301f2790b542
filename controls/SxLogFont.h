#pragma once
// A font description made from a point size in tenths of a point, a weight, an italic flag and a
// face name, with stroke precision and proof quality; the group box draws its caption in it.

#include <QFont>

#include <string>

class CSxLogFont
{
public:
    CSxLogFont(int nPointSizeTenths, int nWeight = 400, bool bItalic = false, const std::string& face = "Arial");

    // The point font it describes, at the program's 96 DPI.
    QFont CreatePointFont() const;

    // The description.
    int m_nHeight;
    int m_nWeight;
    bool m_bItalic;
    std::string m_strFaceName;
};
