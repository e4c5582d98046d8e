#pragma once

#include "theme/app_theme.h"

#include <QColor>

namespace quorvantis::framework {

// The named tones of the interface beside the theme's scheme; widgets take them by role, so a change
// of one tone is one line.
class Palette {
public:
    static constexpr QColor gold = AppTheme::seed;
    // Text and outlines on light backgrounds, and the dark toast.
    static constexpr QColor ink{0x1A, 0x1A, 0x1A};
    static constexpr QColor mutedText{0x77, 0x77, 0x77};
    static constexpr QColor lightBorder{0xE0, 0xE0, 0xE0};
    static constexpr QColor white{0xFF, 0xFF, 0xFF};
    // The border of the explorer's tiles, rows and chips.
    static constexpr QColor hubBorder{0xE5, 0xE5, 0xE0};

    // The storage-error frame: its page, headings, warning line, explanation and technical details.
    static constexpr QColor paper{0xF5, 0xF5, 0xF0};
    static constexpr QColor headingSlate{0x2C, 0x3E, 0x50};
    static constexpr QColor alertRed{0xFF, 0x52, 0x52};
    static constexpr QColor bodySlate{0x5D, 0x6D, 0x7E};
    static constexpr QColor detailGrey{0x7F, 0x8C, 0x8D};
    static constexpr QColor detailBorder{0xE5, 0xE8, 0xE8};
    static constexpr QColor goldDisabled{0xE6, 0xCF, 0x87};
    // The highlighted box of a figure worth noticing.
    static constexpr QColor paleAmber{0xFF, 0xF8, 0xE1};

    // The muted tones offered for folders.
    static constexpr QColor successGreen{0x55, 0x7A, 0x61};
    static constexpr QColor sage{0x7A, 0x8B, 0x80};
    static constexpr QColor stone{0xD0, 0xD0, 0xCA};
    static constexpr QColor terracotta{0xC2, 0x7D, 0x56};
    static constexpr QColor slateBlue{0x59, 0x74, 0x87};

    // Live states: a running signature, a draft.
    static constexpr QColor liveGreen{0x4C, 0xAF, 0x50};
    static constexpr QColor draftRed{0xC9, 0x3B, 0x2B};
    // A refused verification of the person at the machine, and the sign-out card.
    static constexpr QColor refusedRed{0xD3, 0x2F, 0x2F};

    // The desktop sidebar: its dark panel, and the muted icons and texts on it.
    static constexpr QColor sidebarPanel = ink;
    static constexpr QColor sidebarMutedIcon{0x88, 0x88, 0x88};
    static constexpr QColor sidebarMutedText{0xAA, 0xAA, 0xAA};
    // The root of the local folders, which has no colour of its own.
    static constexpr QColor rootFolderGrey = sidebarMutedIcon;

    // Capture assurance: the accent of a basic or pending level, and a degraded capture's reason.
    static constexpr QColor assuranceGrey{0x8A, 0x8A, 0x80};
    static constexpr QColor warningAmber{0xB7, 0x79, 0x1F};

    // The notarisation console: its lines by tag (error, success, cryptography and ledger, anything
    // else), the dark card over the page and the darker console area inside it.
    static constexpr QColor consoleError{0xF2, 0x8B, 0x82};
    static constexpr QColor consoleSuccess{0x81, 0xC9, 0x95};
    static constexpr QColor consoleCrypto{0x8A, 0xB4, 0xF8};
    static constexpr QColor consoleText{0x9A, 0xA0, 0xA6};
    static constexpr QColor consoleCard{0x1E, 0x1E, 0x1E};
    static constexpr QColor consoleArea{0x0D, 0x0D, 0x0D};
    // The certificate run's console: plain lines, and the phase rows not reached yet.
    static constexpr QColor consoleInfo{0xCC, 0xCC, 0xCC};
    static constexpr QColor pendingPhaseGrey = sidebarMutedIcon;
    // The dark side of two-column forms, and the panel inside it.
    static constexpr QColor darkColumn{0x1A, 0x1A, 0x1A};
    static constexpr QColor darkPanel{0x26, 0x26, 0x26};
    static constexpr QColor darkPanelBorder{0x3A, 0x3A, 0x3A};

    // The proof detail: a draft's and an anchored proof's status cards, the pending-timestamp notice,
    // the values of its rows and the outline of its delete button.
    static constexpr QColor draftBackground{0xFF, 0xF1, 0xF0};
    static constexpr QColor draftBorder{0xFC, 0xD2, 0xD1};
    static constexpr QColor anchoredGreen{0x13, 0x73, 0x33};
    static constexpr QColor anchoredBackground{0xE6, 0xF4, 0xEA};
    static constexpr QColor anchoredBorder{0xC2, 0xE0, 0xC2};
    static constexpr QColor pendingBackground{0xFF, 0xF8, 0xE6};
    static constexpr QColor pendingBorder{0xE0, 0xB0, 0x4A};
    static constexpr QColor valueGrey{0x33, 0x33, 0x33};
    static constexpr QColor deleteRed{0xF4, 0x43, 0x36};
    // The universal verifier: a done step or verified value, a failed one, their pale grounds and card
    // borders, and the tint behind a step number.
    static constexpr QColor verifiedGreen{0x13, 0x73, 0x33};
    static constexpr QColor failedRed{0xD3, 0x2F, 0x2F};
    static constexpr QColor paleGreen{0xE8, 0xF5, 0xE9};
    static constexpr QColor paleRed{0xFD, 0xEC, 0xEA};
    static constexpr QColor paleGreenBorder{0xA5, 0xD6, 0xA7};
    static constexpr QColor paleRedBorder{0xEF, 0x9A, 0x9A};
    static constexpr QColor pendingGrey{0xBD, 0xBD, 0xBD};
    static constexpr QColor goldTint{0xF7, 0xEF, 0xD2};
    static constexpr QColor amberBorder{0xFF, 0xC1, 0x07};
    // The administrator dashboard: its figures' blue and coral, grey texts, the error line of its
    // re-verification, the restricted page's grey and the sliders' inactive track.
    static constexpr QColor adminBlue{0x4A, 0x90, 0xA4};
    static constexpr QColor adminCoral{0xE0, 0x7A, 0x5F};
    static constexpr QColor adminGrey{0x88, 0x88, 0x88};
    static constexpr QColor adminDarkGrey{0x66, 0x66, 0x66};
    static constexpr QColor adminCodeRejectedRed = deleteRed;
    static constexpr QColor adminRestrictedText = sidebarMutedText;
    static constexpr QColor adminSheetHandle{0xE0, 0xE0, 0xD8};
    // The web captures: the light box of a long value or a page source, and the stand-in of a
    // screenshot whose file is gone.
    static constexpr QColor valueBox{0xF4, 0xF4, 0xF0};
    static constexpr QColor placeholderGrey{0xE8, 0xE8, 0xE4};
    // The web capture screen: a step not reached yet, the audit's proxy line (found, none) and the track
    // under the finalisation's progress.
    static constexpr QColor captureStepPending{0x44, 0x44, 0x44};
    static constexpr QColor proxyDetectedRed = draftRed;
    static constexpr QColor proxyNoneGreen = liveGreen;
    static constexpr QColor progressTrack = lightBorder;

    // The workspace screens: the roles' badges (owner in gold), destructive actions, the audit rows'
    // separators and the dark stat band's divider.
    static constexpr QColor workspaceAdminBlue{0x4A, 0x90, 0xA4};
    static constexpr QColor workspaceMemberGreen = successGreen;
    static constexpr QColor workspaceViewerGrey = sidebarMutedIcon;
    static constexpr QColor workspaceDangerRed = draftRed;
    static constexpr QColor workspaceRowSeparator{0xEE, 0xEE, 0xEE};
    static constexpr QColor workspaceStatDivider = valueGrey;
    // A shared proof's details: the boxes of its key and fields, and the chips and lines between its files.
    static constexpr QColor sharedProofBox{0xFA, 0xFA, 0xF7};
    static constexpr QColor sharedProofLine{0xEE, 0xEE, 0xEA};

    // Billing: the checkout's snack bars (its page opened, a refusal), the cancellation's (done, failed),
    // and the cancellation dialog's warning box, its text, the dialog's body, its keep and confirm buttons.
    static constexpr QColor checkoutOpenedGold = gold;
    static constexpr QColor checkoutFailedRed = deleteRed;
    static constexpr QColor cancellationDoneGreen = liveGreen;
    static constexpr QColor cancellationFailedRed = alertRed;
    static constexpr QColor cancellationWarningRed{0xE7, 0x4C, 0x3C};
    static constexpr QColor cancellationWarningText{0xC0, 0x39, 0x2B};
    static constexpr QColor cancellationBodyGrey{0x55, 0x55, 0x55};
    static constexpr QColor keepSubscriptionGrey = sidebarMutedIcon;
    static constexpr QColor confirmCancellationRed = alertRed;
    // The billing page: its errors and sign-in hint, the busy layer, the dark banner's lines and bar
    // track, the offer cards' border, the subscription card's gradient and state dots, and the history
    // rows' figures.
    static constexpr QColor billingErrorRed = draftRed;
    static constexpr QColor billingHintGrey{0x66, 0x66, 0x66};
    static constexpr QColor busyOverlay{0x00, 0x00, 0x00, 0x8A};
    static constexpr QColor billingBanner = ink;
    static constexpr QColor billingBannerLine{0x33, 0x33, 0x33};
    static constexpr QColor planCardBorder{0xE2, 0xE2, 0xD3};
    static constexpr QColor subscriptionCardTop = consoleCard;
    static constexpr QColor subscriptionCardBottom{0x12, 0x12, 0x12};
    static constexpr QColor subscriptionActive{0x2E, 0xCC, 0x71};
    static constexpr QColor subscriptionEnding{0xF3, 0x9C, 0x12};
    static constexpr QColor purchaseGreen = liveGreen;
    static constexpr QColor consumptionGrey = mutedText;
    static constexpr QColor consumptionRed = draftRed;

    // The referral page: its introduction, the border of its cards, the ineligibility and the code
    // dialog's refusal, and the dialog's apply button.
    static constexpr QColor referralIntroGrey = captureStepPending;
    static constexpr QColor referralCardBorder = hubBorder;
    static constexpr QColor referralErrorRed = draftRed;
    static constexpr QColor referralApplyDark = ink;

    // colour at a fraction of its opacity: the pale ground behind a mark of that colour.
    static QColor tint(QColor colour, float alpha = 0.15f) {
        colour.setAlphaF(alpha);
        return colour;
    }
};

} // namespace quorvantis::framework
