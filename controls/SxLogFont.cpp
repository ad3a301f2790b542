/*
 * Builds a QFont from the stored description: the Arial base supplies the weight, any other face
 * name gets two fallback families after it, and the size in tenths becomes a fractional point
 * size.
 */
#include "controls/SxLogFont.h"

#include "res/UiFonts.h"

#include <QStringList>

namespace {

// Face names are records of 32 characters with the terminator.
constexpr std::size_t FaceNameLimit = 31;

} // namespace

// A face name longer than 31 characters keeps only its first 31.
CSxLogFont::CSxLogFont(int nPointSizeTenths, int nWeight, bool bItalic, const std::string& face)
    : m_nHeight(nPointSizeTenths), m_nWeight(nWeight), m_bItalic(bItalic), m_strFaceName(face.substr(0, FaceNameLimit))
{
}

QFont CSxLogFont::CreatePointFont() const
{
    QFont font = ArialPointFont(1, m_nWeight);
    // A face other than the Arial family is tried first, and the two fallbacks take over where it
    // lacks a glyph or is not installed.
    if (m_strFaceName != ArialFamily)
        font.setFamilies(QStringList{QString::fromStdString(m_strFaceName), QString::fromLatin1(ArialTwinFamily), QString::fromLatin1(ChineseFamily)});
    // The base font was made at 1 point; this replaces that size, so 85 tenths gives 8.5 points.
    font.setPointSizeF(m_nHeight / 10.0);
    font.setItalic(m_bItalic);
    return font;
}
