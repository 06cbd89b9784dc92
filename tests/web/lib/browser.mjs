// Debian's Chromium, headless with SwiftShader's WebGL, driven through playwright-core.
import { execFileSync } from 'node:child_process';
import { accessSync, constants } from 'node:fs';
import { delimiter, join } from 'node:path';
import { chromium } from 'playwright-core';

// The chromium on PATH (CHROMIUM names another), or an error that says what to install.
export function chromiumPath() {
    if (process.env.CHROMIUM) return process.env.CHROMIUM;
    for (const dir of (process.env.PATH ?? '').split(delimiter)) {
        for (const name of ['chromium', 'chromium-browser']) {
            const candidate = join(dir, name);
            try {
                accessSync(candidate, constants.X_OK);
                return candidate;
            } catch {}
        }
    }
    throw new Error('no chromium on PATH: install Debian\'s chromium package (scripts/install-deps does)');
}

export const chromiumArgs = [
    // WebGL on the CPU: there is no GPU on the build machines.
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    // Nothing but the page on the network, and no first-run or background work to disturb the timings.
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-default-apps',
    '--disable-extensions',
    // Frames and timers of a page in a background tab or an unfocused window run at full rate.
    '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    // Sound plays without a gesture having been made on the page first, and goes nowhere.
    '--autoplay-policy=no-user-gesture-required',
    '--mute-audio',
];

// Launches the browser; each browser.newContext() is then a fresh profile (its own IndexedDB and cache).
export async function launch({ args = [] } = {}) {
    return chromium.launch({
        executablePath: chromiumPath(),
        headless: true,
        args: [...chromiumArgs, ...args],
    });
}

export function chromiumVersion() {
    try {
        return execFileSync(chromiumPath(), ['--version'], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] })
            .trim();
    } catch {
        return 'chromium (version unknown)';
    }
}
