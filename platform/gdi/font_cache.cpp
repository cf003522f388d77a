#include "platform/gdi/font_cache.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <utility>

#include "platform/gdi/font_alias.h"
#include "platform/text/gbk.h"

namespace platform::gdi::detail {

namespace {

constexpr int kDefaultEmPx = 16;  // a logical height of 0
// FreeType takes em sizes up to 65535 pixels; a larger request would leave
// the face at its previous size while the metrics followed the request.
constexpr double kMinEmPx = 1;
constexpr double kMaxEmPx = 65535;
constexpr std::size_t kCachedInstances = 8;
constexpr std::size_t kCachedGlyphsPerInstance = 4096;
constexpr float kItalicShear = 0.2126f;  // tan of the slant of a synthesized italic

FT_Library library() {
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0) throw FontError("FreeType could not start");
        return l;
    }();
    return lib;
}

struct FaceFile {
    std::string file;
    int index = 0;
    FcCharSet* charset = nullptr;  // referenced; may be null
};

// The fonts fontconfig offers for one request, best first: the match, then
// the fallbacks that may hold characters the match lacks.
struct FaceChoice {
    FaceFile primary;
    std::vector<FaceFile> fallbacks;
};

FcPattern* makePattern(const LogicalFont& font) {
    FcPattern* pattern = FcPatternCreate();
    std::string family = resolveFontFamily(platform::text::gbkToUtf8(font.faceName));
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT,
                        font.weight >= 600 ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
}

FaceFile faceFileOf(FcPattern* found) {
    FaceFile face;
    FcChar8* file = nullptr;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch)
        face.file = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(found, FC_INDEX, 0, &face.index);
    FcCharSet* charset = nullptr;
    if (FcPatternGetCharSet(found, FC_CHARSET, 0, &charset) == FcResultMatch)
        face.charset = FcCharSetCopy(charset);
    return face;
}

FaceChoice chooseFaces(const LogicalFont& font) {
    static bool ready = FcInit() == FcTrue;
    if (!ready) throw FontError("fontconfig could not start");
    FaceChoice choice;
    FcPattern* pattern = makePattern(font);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        choice.primary = faceFileOf(match);
        FcPatternDestroy(match);
    }
    if (FcFontSet* sorted = FcFontSort(nullptr, pattern, FcTrue, nullptr, &result)) {
        for (int i = 0; i < sorted->nfont; ++i) {
            FaceFile face = faceFileOf(sorted->fonts[i]);
            if (face.file.empty() ||
                (face.file == choice.primary.file && face.index == choice.primary.index)) {
                if (face.charset) FcCharSetDestroy(face.charset);
                continue;
            }
            choice.fallbacks.push_back(face);
        }
        FcFontSetDestroy(sorted);
    }
    FcPatternDestroy(pattern);
    if (choice.primary.file.empty()) throw FontError("no font is installed");
    return choice;
}

// How far the ideographs of a face reach above and below the baseline, in
// ems: the union of their control boxes over the CJK block that GBK covers.
// Measured once per face file (some 50 ms for twenty thousand outlines).
struct IdeographBox {
    bool found = false;
    double topEm = 0;
    double bottomEm = 0;  // negative below the baseline
};

IdeographBox ideographBox(FT_Face f, const FaceFile& file) {
    static std::map<std::pair<std::string, int>, IdeographBox> measured;
    const auto key = std::make_pair(file.file, file.index);
    if (auto found = measured.find(key); found != measured.end()) return found->second;
    IdeographBox box;
    const double units = f->units_per_EM > 0 ? f->units_per_EM : 1000;
    FT_Pos top = 0, bottom = 0;
    for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
        const FT_UInt index = FT_Get_Char_Index(f, c);
        if (index == 0 || FT_Load_Glyph(f, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
            f->glyph->format != FT_GLYPH_FORMAT_OUTLINE || f->glyph->outline.n_points == 0)
            continue;
        FT_BBox cbox;
        FT_Outline_Get_CBox(&f->glyph->outline, &cbox);
        top = box.found ? std::max(top, cbox.yMax) : cbox.yMax;
        bottom = box.found ? std::min(bottom, cbox.yMin) : cbox.yMin;
        box.found = true;
    }
    box.topEm = static_cast<double>(top) / units;
    box.bottomEm = static_cast<double>(bottom) / units;
    measured.emplace(key, box);
    return box;
}

// FreeType's outline walk, collected as path points in pixels, y downwards.
struct OutlineSink {
    std::vector<PathPoint>* points;
    std::vector<std::uint8_t>* types;
    PathPoint last;
    bool open = false;

    static PathPoint toPoint(const FT_Vector* v) {
        return {static_cast<float>(v->x) / 64.0f, -static_cast<float>(v->y) / 64.0f};
    }
    void closeFigure() {
        if (open && !types->empty()) types->back() |= kPathClose;
        open = false;
    }
    void add(PathPoint p, std::uint8_t type) {
        points->push_back(p);
        types->push_back(type);
        last = p;
    }

    static int moveTo(const FT_Vector* to, void* user) {
        auto* sink = static_cast<OutlineSink*>(user);
        sink->closeFigure();
        sink->add(toPoint(to), kPathMoveTo);
        sink->open = true;
        return 0;
    }
    static int lineTo(const FT_Vector* to, void* user) {
        static_cast<OutlineSink*>(user)->add(toPoint(to), kPathLineTo);
        return 0;
    }
    // A quadratic segment becomes the cubic that draws the same curve.
    static int conicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
        auto* sink = static_cast<OutlineSink*>(user);
        PathPoint p0 = sink->last, q = toPoint(control), p2 = toPoint(to);
        PathPoint c1{p0.x + 2.0f / 3.0f * (q.x - p0.x), p0.y + 2.0f / 3.0f * (q.y - p0.y)};
        PathPoint c2{p2.x + 2.0f / 3.0f * (q.x - p2.x), p2.y + 2.0f / 3.0f * (q.y - p2.y)};
        sink->add(c1, kPathBezierTo);
        sink->add(c2, kPathBezierTo);
        sink->add(p2, kPathBezierTo);
        return 0;
    }
    static int cubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
        auto* sink = static_cast<OutlineSink*>(user);
        sink->add(toPoint(c1), kPathBezierTo);
        sink->add(toPoint(c2), kPathBezierTo);
        sink->add(toPoint(to), kPathBezierTo);
        return 0;
    }
};

class FreeTypeInstance final : public FontInstance {
public:
    FreeTypeInstance(const LogicalFont& font, FaceChoice choice)
        : font_(font),
          alias_(findFontAlias(platform::text::gbkToUtf8(font.faceName))),
          choice_(std::move(choice)) {
        faces_.resize(1 + choice_.fallbacks.size(), nullptr);
        FT_Face primary = face(0);
        if (!primary) {
            release();
            throw FontError("font file cannot be read: " + choice_.primary.file);
        }
        computeSize(primary);
        computeMetrics(primary);
        computeFit(primary);
    }
    ~FreeTypeInstance() override { release(); }

    const LogicalFont& font() const { return font_; }
    const FontMetrics& metrics() const override { return metrics_; }
    std::string primaryFile() const override { return choice_.primary.file; }
    void dropGlyphs() override { glyphs_.clear(); }

    const Glyph& glyph(char32_t character) override {
        auto found = glyphs_.find(character);
        if (found != glyphs_.end()) return found->second;
        if (glyphs_.size() >= kCachedGlyphsPerInstance) glyphs_.clear();
        return glyphs_.emplace(character, loadGlyph(character)).first->second;
    }

private:
    void release() {
        for (FT_Face& f : faces_)
            if (f) FT_Done_Face(f), f = nullptr;
        for (FaceFile* file : allFiles())
            if (file->charset) FcCharSetDestroy(file->charset), file->charset = nullptr;
    }
    std::vector<FaceFile*> allFiles() {
        std::vector<FaceFile*> files{&choice_.primary};
        for (FaceFile& f : choice_.fallbacks) files.push_back(&f);
        return files;
    }

    FT_Face face(std::size_t slot) {
        if (faces_[slot]) return faces_[slot];
        const FaceFile& file = slot == 0 ? choice_.primary : choice_.fallbacks[slot - 1];
        FT_Face f = nullptr;
        if (FT_New_Face(library(), file.file.c_str(), file.index, &f) != 0) return nullptr;
        if (!FT_IS_SCALABLE(f)) {
            FT_Done_Face(f);
            return nullptr;
        }
        if (!setSize(f)) {
            FT_Done_Face(f);
            return nullptr;
        }
        faces_[slot] = f;
        return f;
    }

    bool setSize(FT_Face f) const {
        return FT_Set_Char_Size(f, std::lround(xEmPx_ * 64), std::lround(yEmPx_ * 64), 72, 72) == 0;
    }

    // The em size in pixels: a negative height is the em itself, a positive
    // one the cell (ascent + descent); the width scales the x axis by the
    // average character width.  The cell and the average width are those of
    // the face the name stands for (the alias table), else the face's own.
    // Sizes beyond what the rasterizer takes are drawn at the largest it
    // takes, metrics and outlines alike.
    void computeSize(FT_Face f) {
        const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        const double units = f->units_per_EM > 0 ? f->units_per_EM : 1000;
        double cellEm = 1, averageWidthEm = 0;
        if (alias_) {
            cellEm = alias_->metrics.ascentEm + alias_->metrics.descentEm;
            averageWidthEm = alias_->metrics.averageWidthEm;
        } else {
            const double cell = os2 && os2->usWinAscent + os2->usWinDescent > 0
                                    ? os2->usWinAscent + os2->usWinDescent
                                    : f->ascender - f->descender;
            if (cell > 0) cellEm = cell / units;
            if (os2 && os2->xAvgCharWidth > 0) averageWidthEm = os2->xAvgCharWidth / units;
        }
        if (font_.height < 0) {
            yEmPx_ = -static_cast<double>(font_.height);
        } else if (font_.height > 0) {
            yEmPx_ = font_.height / cellEm;
        } else {
            yEmPx_ = kDefaultEmPx;
        }
        yEmPx_ = std::clamp(yEmPx_, kMinEmPx, kMaxEmPx);
        xEmPx_ = yEmPx_;
        if (font_.width > 0 && averageWidthEm > 0)
            xEmPx_ = std::clamp(font_.width / averageWidthEm, kMinEmPx, kMaxEmPx);
        if (!setSize(f)) {
            release();
            throw FontError("font size cannot be set: " + choice_.primary.file);
        }
    }

    void computeMetrics(FT_Face f) {
        const auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
        double perUnit = yEmPx_ / (f->units_per_EM > 0 ? f->units_per_EM : 1000);
        double ascent = f->ascender, descent = -f->descender;
        if (os2 && os2->usWinAscent + os2->usWinDescent > 0) {
            ascent = os2->usWinAscent;
            descent = os2->usWinDescent;
        }
        double ascentPx = ascent * perUnit, cellPx = (ascent + descent) * perUnit;
        if (alias_) {
            ascentPx = alias_->metrics.ascentEm * yEmPx_;
            cellPx = (alias_->metrics.ascentEm + alias_->metrics.descentEm) * yEmPx_;
        }
        // The descent makes up the rounded cell, so that an em height of -48
        // in a face with a one-em cell measures 48, not 47 or 49.
        metrics_.ascentPx = static_cast<int>(std::lround(ascentPx));
        metrics_.descentPx = static_cast<int>(std::lround(cellPx)) - metrics_.ascentPx;
        double thickness =
            f->underline_thickness > 0 ? f->underline_thickness : f->units_per_EM / 14;
        metrics_.underlineThicknessPx = std::max(1.0f, static_cast<float>(thickness * perUnit));
        metrics_.underlineTopPx = static_cast<float>(-f->underline_position * perUnit) -
                                  metrics_.underlineThicknessPx / 2;
        double strikeSize = os2 && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : thickness;
        double strikePos =
            os2 && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : f->units_per_EM * 0.26;
        metrics_.strikeOutThicknessPx = std::max(1.0f, static_cast<float>(strikeSize * perUnit));
        metrics_.strikeOutTopPx = static_cast<float>(-strikePos * perUnit);
        boldStrength64_ = font_.weight >= 600 && !(f->style_flags & FT_STYLE_FLAG_BOLD)
                              ? std::lround(yEmPx_ * 64 / 24)
                              : 0;
    }

    // A stand-in whose ideographs reach further than the cell of the face
    // it stands for (WenQuanYi Zen Hei's span 1.07 em, 黑体's cell is one)
    // has its outlines shrunk about the middle of each advance and moved up
    // just enough that every ideograph fits the cell: nothing is clipped,
    // and the advances, so the widths of lines, stay those of the em.
    void computeFit(FT_Face f) {
        if (!alias_) return;
        const IdeographBox box = ideographBox(f, choice_.primary);
        const double ascent = alias_->metrics.ascentEm, descent = alias_->metrics.descentEm;
        if (!box.found || box.topEm <= box.bottomEm) return;
        const double scale = std::min(1.0, (ascent + descent) / (box.topEm - box.bottomEm));
        const double top = box.topEm * scale, bottom = box.bottomEm * scale;
        const double raiseEm = std::min(std::max(0.0, -descent - bottom), ascent - top);
        fitScale_ = scale;
        fitRaise64_ = std::lround(raiseEm * yEmPx_ * 64);
    }

    static bool isIdeograph(char32_t c) {
        return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
    }

    // The fit above works on unhinted outlines and an unrounded baseline;
    // an ideograph that hinting or rounding still pushes out of the cell by
    // a fraction of a pixel is moved back in.
    void keepInCell(FT_Outline& outline) const {
        if (outline.n_points == 0) return;
        FT_BBox box;
        FT_Outline_Get_CBox(&outline, &box);
        const FT_Pos top = static_cast<FT_Pos>(metrics_.ascentPx) * 64;
        const FT_Pos bottom = -static_cast<FT_Pos>(metrics_.descentPx) * 64;
        FT_Pos dy = 0;
        if (box.yMax > top) dy = top - box.yMax;
        if (box.yMin + dy < bottom) dy = bottom - box.yMin;
        if (dy != 0) FT_Outline_Translate(&outline, 0, dy);
    }

    // The face slot that has the character, or -1.
    int slotFor(char32_t character, FT_UInt& index) {
        if (FT_Face f = face(0); f && (index = FT_Get_Char_Index(f, character)) != 0) return 0;
        for (std::size_t i = 0; i < choice_.fallbacks.size(); ++i) {
            const FaceFile& file = choice_.fallbacks[i];
            if (file.charset && !FcCharSetHasChar(file.charset, character)) continue;
            if (FT_Face f = face(i + 1); f && (index = FT_Get_Char_Index(f, character)) != 0)
                return static_cast<int>(i + 1);
        }
        return -1;
    }

    Glyph loadGlyph(char32_t character) {
        Glyph glyph;
        FT_UInt index = 0;
        int slot = slotFor(character, index);
        if (slot < 0) {
            glyph.missing = true;
            slot = 0;
            index = 0;
        }
        FT_Face f = face(static_cast<std::size_t>(slot));
        if (!f || FT_Load_Glyph(f, index, FT_LOAD_NO_BITMAP) != 0 ||
            f->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            return glyph;
        FT_GlyphSlot g = f->glyph;
        long advance64 = g->advance.x;
        if (slot == 0 && (fitScale_ < 1 || fitRaise64_ != 0)) {
            const auto scale = static_cast<FT_Fixed>(std::lround(fitScale_ * 0x10000));
            FT_Matrix shrink{scale, 0, 0, scale};
            FT_Outline_Transform(&g->outline, &shrink);
            FT_Outline_Translate(&g->outline, std::lround((1 - fitScale_) * advance64 / 2),
                                 fitRaise64_);
        }
        if (boldStrength64_ > 0) {
            FT_Outline_EmboldenXY(&g->outline, boldStrength64_, 0);
            advance64 += boldStrength64_;
        }
        if (font_.italic && !(f->style_flags & FT_STYLE_FLAG_ITALIC)) {
            FT_Matrix shear{0x10000, static_cast<FT_Fixed>(kItalicShear * 0x10000), 0, 0x10000};
            FT_Outline_Transform(&g->outline, &shear);
        }
        if (slot == 0 && alias_ && isIdeograph(character)) keepInCell(g->outline);
        glyph.advancePx = static_cast<int>((advance64 + 32) >> 6);
        if (g->outline.n_points > 0 && slot == 0)
            metrics_.clockwiseOuter =
                FT_Outline_Get_Orientation(&g->outline) == FT_ORIENTATION_TRUETYPE;
        OutlineSink sink{&glyph.points, &glyph.types, {}, false};
        FT_Outline_Funcs funcs{};
        funcs.move_to = &OutlineSink::moveTo;
        funcs.line_to = &OutlineSink::lineTo;
        funcs.conic_to = &OutlineSink::conicTo;
        funcs.cubic_to = &OutlineSink::cubicTo;
        FT_Outline_Decompose(&g->outline, &funcs, &sink);
        sink.closeFigure();
        return glyph;
    }

    LogicalFont font_;
    const FontAlias* alias_;  // the face the name stands for, or nullptr
    FaceChoice choice_;
    std::vector<FT_Face> faces_;  // slot 0 the primary, then the fallbacks; opened on demand
    double xEmPx_ = kDefaultEmPx;
    double yEmPx_ = kDefaultEmPx;
    long boldStrength64_ = 0;
    double fitScale_ = 1;  // the primary face's outlines, to fit the cell
    long fitRaise64_ = 0;  // and moved up by this (26.6 pixels)
    FontMetrics metrics_;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

// The size and style of a font decide its instance; the escapement only
// turns the outlines afterwards.
LogicalFont instanceKey(LogicalFont font) {
    font.escapement = 0;
    return font;
}

std::list<std::unique_ptr<FreeTypeInstance>>& instances() {
    static std::list<std::unique_ptr<FreeTypeInstance>> list;  // most recently used first
    return list;
}

}  // namespace

std::mutex& fontLock() {
    static std::mutex lock;
    return lock;
}

FontInstance& fontInstance(const LogicalFont& font) {
    LogicalFont key = instanceKey(font);
    auto& list = instances();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if ((*it)->font() == key) {
            list.splice(list.begin(), list, it);
            return *list.front();
        }
    }
    list.push_front(std::make_unique<FreeTypeInstance>(key, chooseFaces(key)));
    if (list.size() > kCachedInstances) list.pop_back();
    return *list.front();
}

void dropCachedGlyphs() {
    for (auto& instance : instances()) instance->dropGlyphs();
}

std::u32string decodeGbk(std::string_view gbk) {
    std::string utf8 = platform::text::gbkToUtf8(gbk);
    std::u32string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        auto byte = static_cast<unsigned char>(utf8[i]);
        int length = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        char32_t c = length == 1 ? byte : byte & (0x7F >> length);
        if (i + length > utf8.size()) length = 1, c = 0xFFFD;
        for (int k = 1; k < length; ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(c);
        i += static_cast<std::size_t>(length);
    }
    return out;
}

}  // namespace platform::gdi::detail
